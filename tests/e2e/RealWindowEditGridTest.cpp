// The name field and the list of players in a real window on a virtual X display, driven from
// outside: text typed on the keyboard, the desktop's clipboard through Ctrl+V, Ctrl+A and Ctrl+C,
// a click and the wheel on the list, a click beside its slider's bar and a real double click. The
// game's script only puts a text on the clipboard at the start and writes its state at fixed
// times.
#include <chrono>
#include <string>
#include <thread>

#include "EditGridRun.h"
#include "XServer.h"

namespace {

using nlohmann::json;

class RealWindowEditGrid : public EditGridRun {
  protected:
    void TearDown() override {
        game_.reset();
        server_.reset();
    }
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
    // An X tool on the test's display.
    int X(const std::string& args) {
        const TProgramRun run = RunProgram("DISPLAY=" + display_ + " " + args);
        last_ = run.Out;
        return run.ExitCode;
    }
    void Pointer(int x, int y, const std::string& then) {
        ASSERT_EQ(X("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
                    std::to_string(y) + " sleep 0.2 " + then),
                  0);
    }
    void Keys(const std::string& keys) {
        ASSERT_EQ(X("xdotool key --window " + window_ + " --delay 80 " + keys), 0);
    }

    std::string display_;
    std::string window_;
    std::string last_;
    std::unique_ptr<TBackgroundProgram> server_, game_;
};

TEST_F(RealWindowEditGrid, ANameIsTypedAndPastedAndTheListAnswersClicksWheelAndDoubleClick) {
    display_ = StartXServer(server_, dir_);
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << ReadFile(Path("xvfb-err.txt"));

    // Each state four seconds after the one before: what is sent after a state has appeared has
    // that long to arrive, even on a busy machine.
    std::string script = "clipboard -Lee\n";
    for (const char* name : {"start", "typed", "listed", "scrolled", "opened"})
        script += "wait 4000\nstate " + Path(std::string(name) + ".json") + "\n";
    std::ofstream(Path("script.txt")) << script;
    game_ = std::make_unique<TBackgroundProgram>(
        // The desktop's libraries that SDL starts on a display keep a few allocations to the end;
        // the headless runs check the game's own memory.
        "DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy" +
            " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 exec " + std::string(ZV_GAME_EXE) +
            " --window --game-dir " + GameDir() + " --seed 7 --script " + Path("script.txt"),
        Path("game-out.txt"), Path("game-err.txt"));
    ASSERT_TRUE(game_->Started());

    const json start = WaitForState("start.json");
    ASSERT_FALSE(Widget(start, "WTitle_EName").is_null()) << start.dump();
    ASSERT_EQ(X("xdotool search --sync --onlyvisible --name \"Zorvan One\""), 0);
    window_ = last_.substr(0, last_.find('\n'));
    ASSERT_FALSE(window_.empty());

    // Into the field: "Anna", the script's clipboard behind it, then all of it copied and pasted
    // once more at the end.
    Pointer(100, 52, "click 1");
    ASSERT_EQ(X("xdotool type --window " + window_ + " --delay 80 Anna"), 0);
    Keys("End ctrl+v ctrl+a ctrl+c End ctrl+v");
    const json typed = WaitForState("typed.json");
    EXPECT_EQ(Widget(typed, "WTitle_EName")["caption"], "Anna-LeeAnna-Lee");

    // The third row, then three notches of the wheel towards the user.
    Pointer(100, 170, "click 1 sleep 0.2 click 5 sleep 0.2 click 5 sleep 0.2 click 5");
    const json listed = WaitForState("listed.json");
    EXPECT_EQ(Widget(listed, "WTitle_GPlayers")["position"], "5");
    EXPECT_EQ(Widget(listed, "WTitle_GPlayers")["selectedText"], "Player 06");

    // Beside the slider's bar: five rows on; nine rows are shown, so the list scrolls by two.
    Pointer(420, 322, "click 1");
    const json scrolled = WaitForState("scrolled.json");
    EXPECT_EQ(Widget(scrolled, "WTitle_GPlayers")["position"], "10");
    EXPECT_EQ(Widget(scrolled, "WTitle_GPlayers")["topRow"], "2");

    // A real double click on the first shown row.
    Pointer(100, 130, "click --repeat 2 --delay 120 1");
    const json opened = WaitForState("opened.json");
    EXPECT_EQ(Widget(opened, "WTitle_GPlayers")["selectedText"], "Player 03");
    EXPECT_EQ(Widget(opened, "WTitle_LInfo")["caption"], "Opened");
    EXPECT_EQ(game_->Wait(30000), 0) << ReadFile(Path("game-err.txt"));
}

}  // namespace
