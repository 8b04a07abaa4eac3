// The windows of the interface file in the running game: the title's buttons answer the pointer
// with their pictures and sounds, buttons open and close windows, the game window lies over a
// level and losing the focus opens the game menu over it.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "GameRun.h"

namespace {

using nlohmann::json;

// The title's first button and its centre.
constexpr int kButtonLeft = 40, kButtonTop = 318, kButtonRight = 230, kButtonBottom = 360;
constexpr int kButtonX = 135, kButtonY = 339;

class InterfaceRun : public GameRun {
  protected:
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }

    TPicture Shot(const std::string& name) const {
        TPicture p;
        EXPECT_TRUE(LoadPng(Path(name), p)) << name;
        return p;
    }

    // How many pixels of the rectangle differ between two screenshots.
    static int Differing(const TPicture& a, const TPicture& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = (static_cast<size_t>(y) * a.Width + static_cast<size_t>(x)) * 4;
                if (!std::equal(&a.Rgba[i], &a.Rgba[i] + 3, &b.Rgba[i])) ++n;
            }
        return n;
    }

    // The lines of a script.
    static std::string Script(std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    bool LogHas(const std::string& message) const {
        for (const std::string& line : LogLines())
            if (Message(line) == message) return true;
        return false;
    }
};

TEST_F(InterfaceRun, TheTitleWindowIsLoadedAndItsButtonsAnswerThePointer) {
    const std::string at = std::to_string(kButtonX) + " " + std::to_string(kButtonY);
    ASSERT_EQ(
        Run(Script({"move 700 100", "frames 3", "screenshot " + Path("normal.png"), "move " + at,
                    "frames 2", "state " + Path("over.json"), "screenshot " + Path("over.png"),
                    "down " + at, "frames 2", "state " + Path("down.json"),
                    "screenshot " + Path("down.png"), "move 700 100", "up 700 100", "wait 1000",
                    "screenshot " + Path("after.png")})),
        0)
        << ReadFile(Path("stderr.txt"));
    const std::string log = ReadFile(GameDir() + "/ZorvanOne.log");
    EXPECT_NE(log.find("KovInterafce XML file: V1.0"), std::string::npos) << log;
    EXPECT_TRUE(LogHas("Kov Interface Loaded Ok..."));

    const json over = State("over.json"), down = State("down.json");
    EXPECT_EQ(over["windows"], json::array({"WTitle"}));
    EXPECT_EQ(over["widgetUnderPointer"], "WTitle_BStartGame");
    const json& playing = down["sound"]["playing"];
    EXPECT_NE(std::find(playing.begin(), playing.end(), "ButtonClick.ogg"), playing.end())
        << playing.dump();

    // Each state of the button has its own picture; the next button stays as it was, and after
    // the pointer has gone (the press let go outside, so nothing starts) the button looks as
    // before (the title's bubbles drift over both).
    const TPicture normal = Shot("normal.png"), overShot = Shot("over.png"),
                   downShot = Shot("down.png"), after = Shot("after.png");
    ASSERT_EQ(normal.Width, 800u);
    const int area = (kButtonRight - kButtonLeft) * (kButtonBottom - kButtonTop);
    EXPECT_GT(Differing(normal, overShot, kButtonLeft, kButtonTop, kButtonRight, kButtonBottom),
              area / 4);
    EXPECT_GT(Differing(overShot, downShot, kButtonLeft, kButtonTop, kButtonRight, kButtonBottom),
              area / 4);
    EXPECT_LT(Differing(normal, overShot, 40, 410, 230, 452), area / 10);
    EXPECT_LT(Differing(normal, after, kButtonLeft, kButtonTop, kButtonRight, kButtonBottom),
              area / 10);
    ExpectGolden(Path("over.png"), "TitleButtonOver-32.png");
}

TEST_F(InterfaceRun, AButtonOpensAWindowOverTheTitleAndItsOwnButtonClosesIt) {
    ASSERT_EQ(
        Run(Script({"frames 3", "screenshot " + Path("title.png"), "click-object WTitle_BOptions",
                    "frames 2", "state " + Path("open.json"), "screenshot " + Path("open.png"),
                    "click-object WOptions_BCancel", "move 700 100", "frames 2",
                    "state " + Path("closed.json"), "screenshot " + Path("closed.png")})),
        0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(State("open.json")["windows"], json::array({"WOptions", "WTitle"}));
    EXPECT_EQ(State("closed.json")["windows"], json::array({"WTitle"}));
    // The options window lies in the middle of the screen and goes again (that nothing of it
    // stays behind, the changed-rectangle runs show).
    const TPicture title = Shot("title.png"), open = Shot("open.png"), closed = Shot("closed.png");
    EXPECT_GT(Differing(title, open, 300, 250, 500, 350), 200 * 100 / 2);
    EXPECT_GT(Differing(open, closed, 300, 250, 500, 350), 200 * 100 / 2);
    ExpectGolden(Path("open.png"), "OptionsOverTitle-32.png");
    // The cancel button reaches the game's handler.
    EXPECT_FALSE(LogHas("The game has no method")) << ReadFile(GameDir() + "/ZorvanOne.log");
    EXPECT_EQ(State("closed.json")["lastHandler"], "WOptions_BCancel_MouseUp");
}

TEST_F(InterfaceRun, TheGameWindowLiesOverALevelAndLosingTheFocusOpensTheMenu) {
    ASSERT_EQ(Run(Script({"wait 3000", "state " + Path("play.json"), "focus lost", "wait 500",
                          "focus gained", "frames 2", "state " + Path("menu.json"),
                          "screenshot " + Path("menu.png"), "click-object WGameMenu_BResume",
                          "frames 2", "state " + Path("resumed.json")}),
                  "--fixed-step 16 --seed 7 --play-level 1:0"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json play = State("play.json"), menu = State("menu.json"),
               resumed = State("resumed.json");
    EXPECT_EQ(play["windows"], json::array({"WGame"}));
    EXPECT_EQ(play["gameStateName"], "gsPlay");
    EXPECT_EQ(menu["windows"], json::array({"WGameMenu", "WGame"}));
    EXPECT_EQ(menu["gameStateName"], "gsWindow");
    EXPECT_EQ(resumed["windows"], json::array({"WGame"}));
    EXPECT_EQ(resumed["gameStateName"], "gsPlay");
    ExpectGolden(Path("menu.png"), "GameMenuOverLevel-32.png");
}

TEST_F(InterfaceRun, ClickingAWidgetThatIsNotShownStopsTheScriptNamingTheLine) {
    EXPECT_EQ(Run("frames 2\nclick-object WGameMenu_BResume\nframes 2\n"), 1);
    EXPECT_NE(ReadFile(Path("stderr.txt")).find("script.txt:2: no visible widget"),
              std::string::npos)
        << ReadFile(Path("stderr.txt"));
}

}  // namespace
