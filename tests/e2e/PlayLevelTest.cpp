// Playing a level without menus: --play-level loads the scene's level list, the intro runs, the
// pieces arrive in the stack, and the scripted mouse plays through the same handlers as a person.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "GameRun.h"

namespace {

using nlohmann::json;

class PlayLevel : public GameRun {
  protected:
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }
};

}  // namespace

TEST_F(PlayLevel, TheIntroEndsInPlayWithPiecesWaitingInTheStack) {
    ASSERT_EQ(Run("frames 2\n"
                  "state " +
                      Path("intro.json") +
                      "\n"
                      "wait 2000\n"
                      "state " +
                      Path("play.json") + "\n",
                  "--fixed-step 16 --seed 7 --play-level 1:0"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json intro = State("intro.json");
    EXPECT_EQ(intro["gameStateName"], "gsLevelReady");
    EXPECT_EQ(intro["scene"], 1);
    EXPECT_EQ(intro["levelIndex"], 0);
    EXPECT_EQ(intro["levelFiles"], json({"Level1_1.xml", "Level1_2.xml", "Level1_3.xml",
                                         "Level1_4.xml", "Level1_5.xml"}));
    EXPECT_TRUE(intro["steck"].empty());

    const json play = State("play.json");
    EXPECT_EQ(play["gameStateName"], "gsPlay");
    EXPECT_EQ(play["tutorialStep"], 1);
    // The first two pieces are the tutorial's, then the stack fills up to six at once.
    ASSERT_GE(play["steck"].size(), 6u);
    int waiting = 0;
    for (const json& p : play["pieces"]) waiting += p["state"] == 2;
    EXPECT_GE(waiting, 6);
    EXPECT_EQ(play["stack"]["slots"][0]["x"], 520);
    EXPECT_EQ(play["stack"]["slots"][0]["y"], 540);
    EXPECT_TRUE(play["stack"]["held"].is_null());
    EXPECT_TRUE(play["pieceFaults"].empty()) << play["pieceFaults"];
    const auto& log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return Message(l) == "Play level 0 of scene 1";
    }));
}

TEST_F(PlayLevel, TheCatSitsInTheSceneWithItsLevelsPicturesLoadedAndCached) {
    ASSERT_EQ(Run("wait 3000\nstate " + Path("play.json") + "\n",
                  "--fixed-step 16 --seed 7 --play-level 1:0"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json play = State("play.json");
    std::vector<std::string> cat;
    for (const json& s : play["display"]["surfaces"])
        if (s["name"].get<std::string>().starts_with("cat_")) cat.push_back(s["name"]);
    std::sort(cat.begin(), cat.end());
    // The first level deals all four bonuses; the title's walking cat is put away.
    EXPECT_EQ(cat, (std::vector<std::string>{"cat_flake1.png", "cat_idle1.png", "cat_otrah1.png",
                                             "cat_play1.png", "cat_scared1.png"}));
    EXPECT_EQ(play["cat"]["mood"], 1);
    EXPECT_EQ(play["cat"]["x"], 70);
    size_t caches = 0;
    for (const auto& f : std::filesystem::directory_iterator(GameDir() + "/temp"))
        caches += f.path().filename().string().starts_with("cat_");
    EXPECT_EQ(caches, 6u) << "one raw cache per picture loaded, the title's too";
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("DrawCat"), std::string::npos) << line;
        EXPECT_EQ(line.find("cat picture"), std::string::npos) << line;
    }
}

TEST_F(PlayLevel, TheScenePictureShowsTheBuildingsOfTheLevelsBeforeTheOneStarted) {
    // As the map's Play leaves it: the third level of scene 1 stands among the first two's.
    ASSERT_EQ(
        Run("wait 1500\nstate " + Path("ready.json") + "\nscreenshot " + Path("ready.png") + "\n",
            "--fixed-step 16 --seed 7 --play-level 1:2"),
        0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(State("ready.json")["levelIndex"], 2);
    ExpectGolden(Path("ready.png"), "ThirdLevelOfTheFirstScene-32.png");
}

TEST_F(PlayLevel, ALevelTheSceneDoesNotListGoesBackToTheTitle) {
    ASSERT_EQ(Run("frames 3\nstate " + Path("s.json") + "\n",
                  "--fixed-step 16 --seed 7 --play-level 3:5"),
              0);
    const json s = State("s.json");
    EXPECT_EQ(s["gameStateName"], "gsTitle");
    // The title's walking cat is there again.
    const json& surfaces = s["display"]["surfaces"];
    EXPECT_TRUE(std::any_of(surfaces.begin(), surfaces.end(),
                            [](const json& p) { return p["name"] == "cat_walking1.png"; }));
    const auto& log = LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return Message(l) == "Scene 3 has no level 5";
    }));
}

TEST_F(PlayLevel, AMalformedLevelOptionStopsBeforeStart) {
    for (const char* arg : {"--play-level 1", "--play-level 13:0", "--play-level 1:-1",
                            "--play-level x:0", "--scene 0"})
        EXPECT_EQ(Run("quit\n", std::string("--fixed-step 16 ") + arg), 2) << arg;
}

TEST_F(PlayLevel, PiecesAreTakenTurnedThrownAndPutBackAndAFullStackEndsTheGame) {
    // Script events reach the handlers with the next frame.
    auto state = [this](const char* name) { return "frames 1\nstate " + Path(name) + "\n"; };
    // The stack fills up as pieces come; the developer key brings every next one forward.
    DeveloperOptions();
    std::string deal;
    for (int i = 0; i < 30; ++i) deal += "key F3 ctrl\nframes 3\n";
    ASSERT_EQ(Run("wait 2000\n" + state("start.json") + "click 509 535\n" + state("held.json") +
                      "click 300 300 right\n" + state("turned.json") + "wheel 120\n" +
                      state("wheeled.json") + "click 700 550\n" + state("thrown.json") +
                      "click 509 535\n" + state("taken.json") + "click 560 520\n" +
                      state("back.json") + deal + "wait 2000\n" + state("over.json"),
                  "--fixed-step 16 --seed 7 --play-level 2:0"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json start = State("start.json");
    ASSERT_EQ(start["gameStateName"], "gsPlay");
    const json held = State("held.json");
    ASSERT_FALSE(held["stack"]["held"].is_null());
    // The click lies on slot 1: its piece is taken.
    EXPECT_EQ(held["pieces"][held["draggedFishka"].get<int>()]["typeName"],
              start["pieces"][start["steck"][1].get<int>()]["typeName"]);
    EXPECT_EQ(held["pieces"][held["draggedFishka"].get<int>()]["state"], 3);
    // A plain right click turns one way, the wheel away from the user the other way back.
    const json turned = State("turned.json");
    const json wheeled = State("wheeled.json");
    if (held["stack"]["held"]["typeName"] != "0") {
        EXPECT_NE(turned["stack"]["held"]["typeName"], held["stack"]["held"]["typeName"]);
    }
    EXPECT_EQ(wheeled["stack"]["held"]["typeName"], held["stack"]["held"]["typeName"]);
    const json thrown = State("thrown.json");
    EXPECT_TRUE(thrown["stack"]["held"].is_null());
    EXPECT_TRUE(thrown["level"]["discardCooling"]);
    const json taken = State("taken.json");
    ASSERT_FALSE(taken["stack"]["held"].is_null());
    const json back = State("back.json");
    EXPECT_TRUE(back["stack"]["held"].is_null());
    const json& last = back["pieces"][back["steck"].back().get<int>()];
    EXPECT_EQ(last["typeName"], taken["stack"]["held"]["typeName"]);
    EXPECT_EQ(last["number"], taken["stack"]["held"]["number"]);
    EXPECT_EQ(last["kind"], taken["stack"]["held"]["kind"]);
    for (const char* name : {"held.json", "thrown.json", "back.json"})
        EXPECT_TRUE(State(name)["pieceFaults"].empty()) << name;
    // Nothing laid: the stack fills up and the game is over in Normal mode.
    const json over = State("over.json");
    EXPECT_EQ(over["gameStateName"], "gsWindow");
    EXPECT_TRUE(over["stack"]["full"]);
    EXPECT_TRUE(over["pieceFaults"].empty());
}
