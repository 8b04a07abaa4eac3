// The screen monkey: thousands of random clicks on whatever buttons the top window shows, clicks
// anywhere, Enter, Escape and Tab, and the window losing and getting back the focus, with time
// passing between them, through the real handlers and the game's own interface file. After every
// event the game's state and its windows must agree and the pieces must be in order; nothing may
// reach the exception handler; and at the end the player can always find the way back to the
// title with Escape and the windows' own buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/KovStrings.h"
#include "game/Stack.h"
#include "platform/Platform.h"
#include "support/ContentEngine.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {

// Events a seed; tools/screen-monkey asks for far more through ZV_SCREEN_MONKEY_EVENTS.
int32_t EventCount() {
    const char* text = std::getenv("ZV_SCREEN_MONKEY_EVENTS");
    int32_t events = 5000;
    if (text && ParseInteger(std::string_view(text), events) && events > 0) return events;
    return 5000;
}

// Buttons the monkey leaves alone: they end the game (tested on their own) or leave it for the
// desktop.
bool Excluded(const std::string& name) {
    return name == "WTitle_BQuit" || name == "WGameMenu_BQuit" || name == "WGame_BMize" ||
           name.find("Link") != std::string::npos || name.rfind("AddLogo", 0) == 0;
}

class ScreenMonkey : public ContentEngine, public ::testing::WithParamInterface<uint32_t> {
  protected:
    void SetUp() override {
        ContentEngine::SetUp();
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
        engine_.ShowTitleWindow();
        engine_.Game.State = gsTitle;
    }

    std::vector<std::string> Windows() const { return engine_.OpenWindowNames(); }
    std::string trail_;  // the way home tried, for the failure's message
    bool Open(const std::string& name) const {
        const auto w = Windows();
        return std::find(w.begin(), w.end(), name) != w.end();
    }

    // The buttons of the top window a player could press.
    std::vector<const TKovInterfaceObject*> Buttons() const {
        std::vector<const TKovInterfaceObject*> buttons;
        const TKovForm* top = engine_.InterfaceEngine->TopForm();
        if (!top) return buttons;
        for (const TKovInterfaceObject* child : top->Children)
            if (child->Visible && !child->OnMouseUp.empty() && !Excluded(child->Name))
                buttons.push_back(child);
        return buttons;
    }

    void Click(int32_t x, int32_t y) {
        engine_.FormMouseMove(0, x, y);
        engine_.FormMouseDown(TKovMouseButton::mbLeft, 0, x, y);
        engine_.FormMouseUp(TKovMouseButton::mbLeft, 0, x, y);
        Frame();
    }
    void Click(const TKovInterfaceObject& button) {
        Click(button.X + button.Width / 2, button.Y + button.Height / 2);
    }
    bool ClickNamed(const std::string& name) {
        for (const TKovInterfaceObject* b : Buttons())
            if (b->Name == name) {
                Click(*b);
                return true;
            }
        return false;
    }

    // The state and the windows tell the same story.
    std::string Disagreement() const {
        const auto w = Windows();
        const std::string top = w.empty() ? "" : w.front();
        const std::string bottom = w.empty() ? "" : w.back();
        switch (engine_.Game.State) {
            case gsTitle:
                if (bottom != "WTitle" && bottom != "WGameComplete") return "title without WTitle";
                break;
            case gsMap:
                if (!Open("WBetweenLevel")) return "map without WBetweenLevel";
                break;
            case gsPlay:
            case gsLevelIntro:
            case gsLevelReady:
            case gsLayerFall:
            case gsSceneFinish:
                if (top != "WGame") return "play without WGame on top";
                break;
            case gsWindow:
                if (!Open("WGame") || top == "WGame") return "paused without a window over WGame";
                break;
            case gsLevelDone:
                if (top != "WLevelComplete") return "level done without WLevelComplete on top";
                break;
            default:
                return "state " + std::to_string(engine_.Game.State);
        }
        return {};
    }

    // Escape and the OK, close and cancel buttons (and from a level, its way to the main menu)
    // lead back to the title.
    int32_t WayHome() {
        for (int32_t clicks = 0; clicks <= 20; ++clicks) {
            if (engine_.Game.State == gsTitle && Windows() == std::vector<std::string>{"WTitle"})
                return clicks;
            const std::string top = engine_.TopWindowName();
            trail_ += " | " + std::to_string(engine_.Game.State) + ":";
            for (const std::string& w : Windows()) trail_ += " " + w;
            bool clicked = false;
            if (top == "WQuit") clicked = ClickNamed("WQuit_BExitToMainMenu");
            for (const char* suffix : {"_BOk", "_BOK", "_BClose", "_BCancel", "_BResume"})
                if (!clicked) clicked = ClickNamed(top + suffix);
            if (!clicked && top == "WGame") clicked = ClickNamed("WGame_BQuit");
            if (!clicked && top == "WBetweenLevel") {
                clicked = ClickNamed("WBetweenLevel_BPlayGame");
                Frame(300);  // the level's intro
            }
            if (!clicked) {
                engine_.FormKeyDown(vkEscape, 0);
                Frame();
            }
        }
        return -1;
    }
};

TEST_P(ScreenMonkey, RandomClicksAndKeysNeverLeaveTheWindowsAndTheStateApart) {
    const uint32_t seed = GetParam();
    std::mt19937 rng(seed);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    int32_t buttonClicks = 0, levelsEntered = 0;
    const int32_t events = EventCount();
    for (int32_t n = 0; n < events; ++n) {
        const int32_t action = pick(0, 99);
        std::string what;
        if (action < 55) {
            const auto buttons = Buttons();
            if (!buttons.empty()) {
                const TKovInterfaceObject& b = *buttons[static_cast<size_t>(
                    pick(0, static_cast<int32_t>(buttons.size()) - 1))];
                what = "click " + b.Name;
                const bool play = b.Name == "WBetweenLevel_BPlayGame";
                Click(b);
                ++buttonClicks;
                levelsEntered += play && engine_.Game.State != gsMap;
            }
        } else if (action < 70) {
            const int32_t x = pick(0, 799), y = pick(0, 599);
            what = "click at " + std::to_string(x) + "," + std::to_string(y);
            Click(x, y);
        } else if (action < 82) {
            const uint16_t keys[] = {vkEscape, vkReturn, vkTab};
            const uint16_t key = keys[pick(0, 2)];
            what = "key " + std::to_string(key);
            engine_.FormKeyDown(key, 0);
            engine_.FormKeyUp(key, 0);
            Frame();
        } else if (action < 86) {
            what = "focus lost and back";
            engine_.AppDeactivate();
            Frame(pick(1, 30));
            engine_.AppActivate();
            Frame();
        } else {
            what = "time passes";
            Frame(pick(1, 120));
        }
        const std::string at = "seed " + std::to_string(seed) + " event " + std::to_string(n) +
                               " (" + what + ") windows:";
        std::string windows;
        for (const std::string& w : Windows()) windows += " " + w;
        const std::string disagreement = Disagreement();
        ASSERT_TRUE(disagreement.empty()) << at << windows << ": " << disagreement;
        const auto faults = PieceInvariantFaults(engine_.Catalogue, engine_.Play);
        ASSERT_TRUE(faults.empty()) << at << windows << ": " << faults.front();
    }
    for (const std::string& line : LogMessages())
        ASSERT_EQ(line.find("xception"), std::string::npos) << "seed " << seed << ": " << line;
    // It really went through the windows and into levels.
    EXPECT_GT(buttonClicks, events / 4);
    EXPECT_GT(levelsEntered, 0);
    EXPECT_GE(WayHome(), 0) << "no way back to the title:" << trail_;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScreenMonkey, ::testing::Values(11u, 2024u, 777001u));

}  // namespace
