// The window handlers of the way through the game, one at a time on the game's own interface file:
// the state, the open windows and the progress each leaves; the handlers that close their own
// window do nothing without it; Enter and Escape; and every method the interface file calls is a
// handler of the game (or one whose part of the game is still to come).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/SafeFile.h"
#include "platform/Platform.h"
#include "support/ContentEngine.h"
#include "support/Files.h"

namespace {

using TWindows = std::vector<std::string>;  // top first

// Every test starts with the interface file loaded, only the title window open and the state
// gsTitle.
class ScreenFlowHandlers : public ContentEngine {
  public:
    void SetUp() override {
        ContentEngine::SetUp();
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
        engine_.ShowTitleWindow();
        engine_.Game.State = gsTitle;
    }
    // A level of the first scene in play, under the game window.
    void InLevel(int32_t index = 0) {
        // An ASSERT that fails here only leaves this helper, so the calling test goes on running
        // in whatever state it is in.
        ASSERT_TRUE(Start(1, index));
        // All windows are hidden first, so the open list afterwards is exactly WGame.
        engine_.HideAllInterfaceWindows();
        engine_.ShowInterfaceWindow("WGame");
    }
    TWindows Windows() const { return engine_.OpenWindowNames(); }
    // The comparison adds 1 for each sound effect named SeaShore.ogg and 0 for any other.
    int32_t SeaShores() const {
        int32_t n = 0;
        for (const TSoundEffect& e : engine_.Game.SoundEffects) n += e.Name == "SeaShore.ogg";
        return n;
    }
};

// before prepares the engine and run calls the handler. state and windows are what the game must
// show afterwards, and check makes any further checks unless it is null. before is always called,
// so every case must give one.
struct THandlerCase {
    const char* name;
    std::function<void(ScreenFlowHandlers&, TKovGameEngine&)> before;
    std::function<void(TKovGameEngine&)> run;
    TGameState state;
    TWindows windows;
    std::function<void(TKovGameEngine&)> check;
};

TEST_F(ScreenFlowHandlers, EachHandlerLeavesTheStateTheWindowsAndTheProgressItPromises) {
    const std::vector<THandlerCase> cases = {
        {"start with nothing saved begins a new game without asking",
         [](auto&, TKovGameEngine& e) { e.Game.Scene = 1, e.Game.LevelIndex = 0; },
         [](TKovGameEngine& e) { e.WTitle_BStartGame_MouseUp(); },
         gsMap,
         {"WGameMode", "WBetweenLevel"},
         nullptr},
        {"start with a saved game asks whether to continue",
         [](auto&, TKovGameEngine& e) { e.Game.Scene = 3, e.Game.LevelIndex = 0; },
         [](TKovGameEngine& e) { e.WTitle_BStartGame_MouseUp(); },
         gsTitle,
         {"WContinue", "WTitle"},
         nullptr},
        {"a new game starts at the first level with no score",
         [](auto&, TKovGameEngine& e) {
             // The commas chain the four assignments into one expression, evaluated left to right.
             e.Game.Scene = 4, e.Game.LevelIndex = 2, e.Game.Score = 900,
             e.Game.ScoreAtLevelStart = 800;
         },
         [](TKovGameEngine& e) { e.WContinue_BNewGame_MouseUp(); },
         gsMap,
         {"WGameMode", "WBetweenLevel"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.Game.Scene, 1);
             EXPECT_EQ(e.Game.LevelIndex, 0);
             EXPECT_EQ(e.Game.Score, 0);
             EXPECT_EQ(e.Game.ScoreAtLevelStart, 0);
             EXPECT_EQ(e.GetInterfaceProperty("WBetweenLevel_LLevel", "Caption"), "Level 1 - 1");
         }},
        {"a saved scene beyond the trip continues in the last scene at a level it has",
         [](auto&, TKovGameEngine& e) { e.Game.Scene = 15, e.Game.LevelIndex = 99; },
         [](TKovGameEngine& e) { e.WContinue_BPlaySaved_MouseUp(); },
         gsMap,
         {"WBetweenLevel"},
         [](TKovGameEngine& e) {
             // Scene 15 is past the last scene, so play continues in scene 12. Level 99 becomes
             // the last index of that scene's level files.
             EXPECT_EQ(e.Game.Scene, 12);
             EXPECT_EQ(e.Game.LevelIndex, static_cast<int32_t>(e.Game.LevelFiles.size()) - 1);
         }},
        {"the game mode is kept",
         [](auto&, TKovGameEngine& e) { e.WContinue_BNewGame_MouseUp(); },
         [](TKovGameEngine& e) { e.WGameMode_Choose(1); },
         gsMap,
         {"WGameMode", "WBetweenLevel"},
         [](TKovGameEngine& e) { EXPECT_EQ(e.Game.Mode, 1); }},
        {"a lost level goes back to the map with the score it began with",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.Game.Score = e.Game.ScoreAtLevelStart + 450;
             e.ShowInterfaceWindow("WGameOver");
         },
         [](TKovGameEngine& e) { e.WGameOver_BOk_MouseUp(); },
         gsMap,
         {"WBetweenLevel"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.Game.Score, e.Game.ScoreAtLevelStart);
             EXPECT_EQ(e.Game.Cat.X, 500);
         }},
        {"a game-over OK without its window does nothing",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.Game.Score = e.Game.ScoreAtLevelStart + 450;
         },
         [](TKovGameEngine& e) { e.WGameOver_BOk_MouseUp(); },
         gsPlay,
         {"WGame"},
         [](TKovGameEngine& e) { EXPECT_EQ(e.Game.Score, e.Game.ScoreAtLevelStart + 450); }},
        {"the last level of a scene leads to the map of the next scene",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             // An index equal to the number of level files is one past the last level, so the
             // scene counts as finished.
             e.Game.LevelIndex = static_cast<int32_t>(e.Game.LevelFiles.size());
             e.Game.State = gsLevelDone;
             e.ShowInterfaceWindow("WLevelComplete");
         },
         [](TKovGameEngine& e) { e.WLevelComplete_BOk_MouseUp(); },
         gsMap,
         {"WBetweenLevel"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.Game.Scene, 2);
             EXPECT_EQ(e.Game.LevelIndex, 0);
             EXPECT_EQ(e.GetInterfaceProperty("WBetweenLevel_LLevel", "Caption"), "Level 2 - 1");
         }},
        {"the last level of the last scene completes the game",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.Game.Scene = 12;
             e.Game.LevelIndex = static_cast<int32_t>(e.Game.LevelFiles.size());
             e.Game.Score = 12345;
             e.Game.State = gsLevelDone;
             e.ShowInterfaceWindow("WLevelComplete");
         },
         [](TKovGameEngine& e) { e.WLevelComplete_BOk_MouseUp(); },
         gsTitle,
         {"WGameComplete"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.GetInterfaceProperty("WGameComplete_LYourScoreCount", "Caption"), "12345");
         }},
        {"a completed game's OK begins a new trip under the high scores",
         [](auto&, TKovGameEngine& e) {
             e.Game.Scene = 12, e.Game.Score = 12345;
             e.HideAllInterfaceWindows();
             e.ShowInterfaceWindow("WGameComplete");
         },
         [](TKovGameEngine& e) {
             // The first OK resets the game to scene 1 and closes WGameComplete. The second call
             // finds no window and must leave the score of 7 alone.
             e.WGameComplete_BOk_MouseUp();
             // A second run of the script finds its window gone.
             e.Game.Score = 7;
             e.WGameComplete_BOk_MouseUp();
         },
         gsTitle,
         {"WHighScores", "WTitle"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.Game.Scene, 1);
             EXPECT_EQ(e.Game.Score, 7);
             EXPECT_EQ(e.PlayerName, "Player");
         }},
        {"help closed during a layer's fall lets the fall go on",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.Game.State = gsLayerFall;
             // Help is opened while a layer is falling, so closing it must bring back gsLayerFall
             // rather than plain play.
             e.WGame_BHelp_MouseUp();
         },
         [](TKovGameEngine& e) { e.WHelp_BClose_MouseUp(); },
         gsLayerFall,
         {"WGame"},
         nullptr},
        {"help's close does nothing while another window is on top",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.WGame_BHelp_MouseUp();
             e.ShowInterfaceWindow("WHelp");
         },
         [](TKovGameEngine& e) { e.WHelp_BClose_MouseUp(); },
         gsWindow,
         {"WHelp", "WGame"},
         nullptr},
        {"leaving for the main menu gives up the level",
         [](ScreenFlowHandlers& t, TKovGameEngine& e) {
             t.InLevel();
             e.Game.Score = e.Game.ScoreAtLevelStart + 300;
             // The menu button and WExitToMainMenu come before the OK, the same order the game
             // uses.
             e.WGame_BMenu_MouseUp();
             e.ShowInterfaceWindow("WExitToMainMenu");
         },
         [](TKovGameEngine& e) { e.WExitToMainMenu_BOk_MouseUp(); },
         gsTitle,
         {"WTitle"},
         [](TKovGameEngine& e) {
             EXPECT_EQ(e.Game.Score, e.Game.ScoreAtLevelStart);
             EXPECT_EQ(e.DraggedFishka, -1);
         }},
    };
    for (const THandlerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and a repeated SetUp give each case the title screen with nothing left over
        // from the case before.
        NewEngine();
        SetUp();
        c.before(*this, engine_);
        c.run(engine_);
        EXPECT_EQ(engine_.Game.State, c.state);
        EXPECT_EQ(Windows(), c.windows);
        if (c.check) c.check(engine_);
    }
}

// Three returns to the title must leave a single sea sound playing, not three.
TEST_F(ScreenFlowHandlers, ReturningToTheTitleAgainLaysNoSecondSeaOverTheFirst) {
    for (int i = 0; i < 3; ++i) {
        InLevel();
        engine_.ShowInterfaceWindow("WExitToMainMenu");
        engine_.WExitToMainMenu_BOk_MouseUp();
    }
    EXPECT_EQ(SeaShores(), 1);
}

TEST_F(ScreenFlowHandlers, EscapeOverTheBoardPausesInTheMenuAndEscapeThereResumes) {
    InLevel();
    engine_.CheckPressEscape(vkEscape, 0);
    EXPECT_EQ(engine_.Game.State, gsWindow);
    EXPECT_EQ(Windows(), (TWindows{"WGameMenu", "WGame"}));
    engine_.CheckPressEscape(vkEscape, 0);
    EXPECT_EQ(engine_.Game.State, gsPlay);
    EXPECT_EQ(Windows(), TWindows{"WGame"});
    // Enter over the board and Escape over the title do nothing.
    engine_.CheckPressEnter(vkReturn, 0);
    EXPECT_EQ(Windows(), TWindows{"WGame"});
    engine_.ShowTitleWindow();
    engine_.CheckPressEscape(vkEscape, 0);
    EXPECT_EQ(Windows(), TWindows{"WTitle"});
}

// Three player dialogs are stacked on the title. A single Escape closes all of them, and Enter
// closes WPlayerExist by itself.
TEST_F(ScreenFlowHandlers, OneEscapeClosesTheSmallPlayerDialogsStackedOverEachOther) {
    for (const char* window : {"WDelete", "WPlayerExist", "WNewPlayer"})
        engine_.ShowInterfaceWindow(window);
    engine_.CheckPressEscape(vkEscape, 0);
    EXPECT_EQ(Windows(), TWindows{"WTitle"});
    engine_.ShowInterfaceWindow("WPlayerExist");
    engine_.CheckPressEnter(vkReturn, 0);
    EXPECT_EQ(Windows(), TWindows{"WTitle"});
}

TEST_F(ScreenFlowHandlers, EveryMethodTheInterfaceFileCallsIsAHandlerOfTheGame) {
    // Handlers that come with the demo and options windows.
    const std::map<std::string, std::string> waiting = {
        {"WTitle_BDemo_MouseUp", "demo"},
    };
    const std::string text = ReadWholeFile(ZV_INTERFACE_FILE);
    ASSERT_FALSE(text.empty());
    // The capture group takes the method name of each ExecMethod call. The set keeps each name
    // once.
    const std::regex call("ExecMethod Method=\"([A-Za-z0-9_]+)\"");
    std::set<std::string> called;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it)
        called.insert((*it)[1]);
    // More than 20 names proves the pattern really matched the file, so an empty match cannot pass
    // the loop below.
    EXPECT_GT(called.size(), 20u);
    for (const std::string& name : called)
        EXPECT_TRUE(engine_.InterfaceEngine->Methods.Has(name) || waiting.count(name) != 0)
            << name << " is called by the interface file but no handler has that name";
    // A waiting handler that has arrived leaves the list.
    for (const auto& [name, part] : waiting)
        EXPECT_FALSE(engine_.InterfaceEngine->Methods.Has(name)) << name << " (" << part << ")";
}

TEST_F(ScreenFlowHandlers, ExtraLogosAppearWhereTheirFileSaysAndOpenOnlyWebLinks) {
    // There are five logos: a valid one, one whose parent does not exist, one whose Position lacks
    // y, one with a file link, and one with a relative picture path and a javascript link.
    WriteFileSafely((dir_ / "AddLogo.xml").string(),
                    "<Logos>"
                    "<Logo><Parent>WTitle</Parent><Position x=\"10\" y=\"20\"/>"
                    "<Caption>Partner</Caption><URL>https://example.org/partner</URL></Logo>"
                    "<Logo><Parent>NoSuchWindow</Parent><Position x=\"1\" y=\"1\"/>"
                    "<URL>https://example.org/lost</URL></Logo>"
                    "<Logo><Parent>WTitle</Parent><Position x=\"1\"/></Logo>"
                    "<Logo><Parent>WTitle</Parent><Position x=\"5\" y=\"5\"/>"
                    "<URL>file:///etc/passwd</URL></Logo>"
                    "<Logo><Parent>WTitle</Parent><Position x=\"6\" y=\"6\"/>"
                    "<Picture>../outside.png</Picture><URL>javascript:alert(1)</URL></Logo>"
                    "</Logos>");
    engine_.LoadAddLogos();
    // There is one link slot for each Logo element, including those that failed.
    ASSERT_EQ(engine_.AddLogoLinks.size(), 5u);
    EXPECT_EQ(engine_.AddLogoLinks[1], "");  // no parent
    EXPECT_EQ(engine_.GetInterfaceProperty("AddLogo0", "Caption"), "Partner");
    EXPECT_EQ(engine_.GetInterfaceProperty("AddLogo0", "Left"), "10");
    EXPECT_EQ(engine_.GetInterfaceProperty("AddLogo1", "Caption"), "");
    // Logo 2, whose Position has no y, gets no Left value.
    EXPECT_EQ(engine_.GetInterfaceProperty("AddLogo2", "Left"), "");
    EXPECT_NE(Log().find("the picture \"../outside.png\" cannot be loaded"), std::string::npos);
    // A click on a logo opens its link (headless: into the log); other links stay closed.
    for (const char* name : {"AddLogo0", "AddLogo3", "AddLogo4", "AddLogo99"}) {
        engine_.InterfaceEngine->Sender = engine_.InterfaceEngine->FindObject(name);
        engine_.AddLogoMouseUp();
    }
    const std::string log = Log();
    EXPECT_NE(log.find("Link: https://example.org/partner"), std::string::npos);
    EXPECT_EQ(log.find("Link: file:"), std::string::npos);
    EXPECT_EQ(log.find("Link: javascript:"), std::string::npos);
    EXPECT_NE(log.find("\"file:///etc/passwd\" is not a web or mail address"), std::string::npos);
}

TEST_F(ScreenFlowHandlers, AnEmptyLogoFileOrAMissingLinkFileIsLoggedAndTheGameGoesOn) {
    // A file with no tags at all gives no links and logs a message instead of failing.
    WriteFileSafely((dir_ / "AddLogo.xml").string(), "no tags at all");
    engine_.LoadAddLogos();
    EXPECT_TRUE(engine_.AddLogoLinks.empty());
    EXPECT_NE(Log().find("AddLogo.xml XML file does not has tags!"), std::string::npos);
    engine_.WTitle_LQuintaroLink_MouseUp();
    EXPECT_NE(Log().find("Quintaro.url cannot be read; no link is opened."), std::string::npos);
    // An internet-shortcut file whose URL= line names a web address makes the title link open that
    // address, recorded in the log.
    WriteFileSafely((dir_ / "Quintaro.url").string(),
                    "[InternetShortcut]\r\nURL=https://example.org/maker\r\n");
    engine_.WTitle_LQuintaroLink_MouseUp();
    EXPECT_NE(Log().find("Link: https://example.org/maker"), std::string::npos);
}

}  // namespace
