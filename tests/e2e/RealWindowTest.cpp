// The game in a real window on a virtual X display, played with real pointer clicks and key
// presses sent to the window from outside: from the title through the game mode and the map into
// a level, a pause with Escape and back, and quitting from the game menu. The game's script only
// writes its state at fixed times; every input comes from the display server.
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "GameRun.h"
#include "XServer.h"

namespace {

using nlohmann::json;

class RealWindow : public GameRun {
  protected:
    // Waits until the game has written the state file, then reads it.
    json WaitForState(const std::string& name, int timeoutMs = 60000) {
        const std::string path = Path(name);
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (std::filesystem::exists(path)) {
                const std::string text = ReadFile(path);
                if (json::accept(text)) return json::parse(text);
            }
            if (game_ && !game_->Running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the game wrote no " << name << "\n" << ReadFile(Path("game-err.txt"));
        return json::object();
    }
    static std::string Where(const json& state) {
        if (!state.contains("gameStateName")) return "nothing";
        std::string where = state["gameStateName"].get<std::string>();
        for (const auto& window : state["windows"]) where += " " + window.get<std::string>();
        return where;
    }
    // A display of its own.
    void StartServer() {
        display_ = StartXServer(server_, dir_);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << ReadFile(Path("xvfb-err.txt"));
    }
    // An X tool on the test's display.
    int X(const std::string& args) {
        const TProgramRun run = RunProgram("DISPLAY=" + display_ + " " + args);
        last_ = run.Out;
        return run.ExitCode;
    }
    // A real click on the middle of a widget the state shows.
    void ClickWidget(const json& state, const std::string& name) {
        for (const auto& widget : state["widgets"])
            if (widget["name"] == name) {
                const auto& r = widget["rect"];
                const int x = r[0].get<int>() + r[2].get<int>() / 2;
                const int y = r[1].get<int>() + r[3].get<int>() / 2;
                ASSERT_EQ(X("xdotool mousemove --window " + window_ + " " + std::to_string(x) +
                            " " + std::to_string(y) + " sleep 0.2 click 1"),
                          0);
                return;
            }
        ADD_FAILURE() << "no visible widget " << name << " in " << Where(state);
    }
    void Key(const std::string& key) {
        ASSERT_EQ(X("xdotool key --window " + window_ + " " + key), 0);
    }

    std::string display_;
    std::string window_;
    std::string last_;
    std::unique_ptr<TBackgroundProgram> server_, manager_, game_;
};

TEST_F(RealWindow, APlayerClicksFromTheTitleIntoALevelPausesAndQuits) {
    StartServer();

    // Each state is written four seconds after the one before: the click or key sent after a
    // state has appeared has that long to arrive, even on a busy machine.
    std::string script;
    for (const char* name : {"title", "mode", "map", "play", "paused", "resumed", "menu"})
        script += "wait 4000\nstate " + Path(std::string(name) + ".json") + "\n";
    script += "screenshot " + Path("menu.png") + "\nwait forever\n";
    std::ofstream(Path("script.txt")) << script;
    game_ = std::make_unique<TBackgroundProgram>(
        // The desktop's libraries that SDL starts on a display (D-Bus) keep a few allocations to
        // the end; the headless runs check the game's own memory.
        "DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy" +
            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 exec " + std::string(ZV_GAME_EXE) +
            " --window --game-dir " + GameDir() + " --seed 7 --script " + Path("script.txt"),
        Path("game-out.txt"), Path("game-err.txt"));
    ASSERT_TRUE(game_->Started());

    const json title = WaitForState("title.json");
    ASSERT_EQ(Where(title), "gsTitle WTitle");
    ASSERT_EQ(X("xdotool search --sync --onlyvisible --name \"Zorvan One\""), 0);
    window_ = last_.substr(0, last_.find('\n'));
    ASSERT_FALSE(window_.empty());

    ClickWidget(title, "WTitle_BStartGame");
    const json mode = WaitForState("mode.json");
    ASSERT_EQ(Where(mode), "gsMap WGameMode WBetweenLevel");
    ClickWidget(mode, "WGameMode_BNormal");
    const json map = WaitForState("map.json");
    ASSERT_EQ(Where(map), "gsMap WBetweenLevel");
    EXPECT_EQ(map["mode"], 2);
    ClickWidget(map, "WBetweenLevel_BPlayGame");
    const json play = WaitForState("play.json");
    EXPECT_NE(Where(play).find(" WGame"), std::string::npos) << Where(play);
    EXPECT_EQ(play["windows"].size(), 1u);
    Key("Escape");
    const json paused = WaitForState("paused.json");
    EXPECT_EQ(Where(paused), "gsWindow WGameMenu WGame");
    Key("Escape");
    const json resumed = WaitForState("resumed.json");
    EXPECT_EQ(resumed["windows"], json::array({"WGame"}));
    Key("Escape");
    const json menu = WaitForState("menu.json");
    ASSERT_EQ(Where(menu), "gsWindow WGameMenu WGame");
    // What the window showed: the menu over the board.
    for (int waited = 0; waited < 10000 && !std::filesystem::exists(Path("menu.png")); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TPicture shot;
    ASSERT_TRUE(LoadPng(Path("menu.png"), shot));
    EXPECT_EQ(shot.Width, 800u);
    ClickWidget(menu, "WGameMenu_BQuit");
    EXPECT_EQ(game_->Wait(30000), 0) << ReadFile(Path("game-err.txt"));
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Message(log.back()).rfind("Average FPS: ", 0), 0u) << log.back();
}

TEST_F(RealWindow, SwitchesBetweenWindowAndFullScreenShowWhatAWholeRedrawShows) {
    StartServer();
    // Full screen on X asks the window manager; a small one is enough.
    manager_ = std::make_unique<TBackgroundProgram>(
        "DISPLAY=" + display_ + " exec matchbox-window-manager -use_titlebar no",
        Path("wm-out.txt"), Path("wm-err.txt"));
    ASSERT_TRUE(manager_->Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(manager_->Running()) << ReadFile(Path("wm-err.txt"));

    // The desktop's pointer in its top-left corner: outside the window, and the picture's corner
    // in full screen, so that where the window manager places the window does not move the
    // game's pointer away from where the script put it.
    ASSERT_EQ(X("xdotool mousemove 0 0"), 0);
    // The script switches itself, through the same handlers as a real Alt+Enter; the virtual
    // clock makes the frames those of a headless run of the same script drawn whole.
    std::string script = "move 0 0\nframes 30\n";
    for (int i = 0; i < 5; ++i) script += "key Enter alt\nframes 30\n";
    script += "state " + Path("end.json") + "\n";
    std::ofstream(Path("script.txt")) << script;
    const std::string common = " --game-dir " + GameDir() +
                               " --window --seed 7 --fixed-step 16 --script " + Path("script.txt");
    game_ = std::make_unique<TBackgroundProgram>(
        "DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy" +
            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 exec " + std::string(ZV_GAME_EXE) +
            common + " --frame-hashes " + Path("window.txt"),
        Path("game-out.txt"), Path("game-err.txt"));
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(game_->Wait(120000), 0) << ReadFile(Path("game-err.txt"));
    const json end = json::parse(ReadFile(Path("end.json")));
    EXPECT_EQ(end["fullScreenMode"], 1);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
        EXPECT_EQ(line.find("can not be set"), std::string::npos) << line;
    }

    ASSERT_EQ(Run(script, "--window --seed 7 --fixed-step 16 --full-redraw --frame-hashes " +
                              Path("whole.txt")),
              0)
        << ReadFile(Path("stderr.txt"));
    const std::string shown = ReadFile(Path("window.txt"));
    const std::string whole = ReadFile(Path("whole.txt"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, whole);
}

}  // namespace
