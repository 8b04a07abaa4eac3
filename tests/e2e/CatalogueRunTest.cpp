/*
 * Checks, through scripted headless runs, that the game loads its generated piece catalogue at
 * start-up. Each test runs a short script, then reads the state dump and the log lines the run
 * left behind. The first test checks the catalogue counts, the picture surfaces and the halo
 * offsets, and requires that no log message begins with "Catalogue: ". RemoveEntry must be called
 * before Run: it rewrites the shipped archive without one entry, so the run meets a missing frags
 * file or a missing picture.
 */
#include <nlohmann/json.hpp>

#include <set>

#include "GameRun.h"
#include "data/FileFolder.h"

namespace {

using CatalogueRun = GameRun;

TEST_F(CatalogueRun, StartUpLoadsTheGeneratedCatalogueWithoutFaults) {
    // The script draws three frames, writes the state, then quits; a nonzero exit prints the
    // captured stderr.
    ASSERT_EQ(Run("frames 3\nstate " + Path("state.json") + "\nquit\n"), 0)
        << ReadFile(Path("stderr.txt"));
    nlohmann::json state = nlohmann::json::parse(ReadFile(Path("state.json")));
    const nlohmann::json& c = state["catalogue"];
    EXPECT_EQ(c["fragsTypes"], 1);
    EXPECT_GT(c["frags"].get<int>(), 300);
    EXPECT_EQ(c["simpleTypes"], 64);
    EXPECT_EQ(c["complexTypes"].size(), 9u);
    EXPECT_EQ(c["complexTypes"][0], "CrossArch");
    EXPECT_EQ(c["combinations"], 6);
    // No level yet: no pieces, and nothing breaks the rules between them.
    EXPECT_TRUE(state["pieces"].empty());
    EXPECT_TRUE(state["pieceFaults"].empty());
    // Every piece picture in its three colours, and the halos centred on a plate.
    std::set<std::string> surfaces;
    for (const nlohmann::json& s : state["display"]["surfaces"])
        surfaces.insert(s["name"].get<std::string>());
    for (const char* name : {"135.png", "135_1.png", "0_2.png", "123456.png", "CrossArch.png",
                             "CrossSnakeMirror_2.png", "FishStar_1.png", "FishBomb.png",
                             "CubicPlate2.png", "HelpShadowLine6.png"})
        EXPECT_EQ(surfaces.count(name), 1u) << name;
    EXPECT_EQ(state["pictureOffsets"]["oreol"], nlohmann::json({10, 10}));
    EXPECT_EQ(state["pictureOffsets"]["shadow"], nlohmann::json({10, 10}));
    bool loaded = false;
    for (const std::string& line : LogLines()) {
        std::string message = Message(line);
        // rfind(prefix, 0) only looks for the prefix at position 0, so it returns 0 exactly when
        // the message starts with it.
        EXPECT_NE(message.rfind("Catalogue: ", 0), 0u) << message;  // a fault of the data
        loaded = loaded || message.rfind("Catalogue Romb loaded. Points: ", 0) == 0;
    }
    EXPECT_TRUE(loaded);
}

// Rewrites the game folder's archive without one entry, or for a picture "x.png" without the
// pair "x._JPG", "x._PNG" it was packed into. The working archive is then built again from it.
void RemoveEntry(const std::string& archive, const std::string& entry) {
    // base is the name up to its first dot, so "135_1.png" also drops "135_1._JPG" and
    // "135_1._PNG"; "Romb_Frags.dat" is not a .png, so only that exact name goes.
    const std::string base = entry.substr(0, entry.find('.'));
    auto removed = [&](const std::string& name) {
        return name == entry ||
               (entry.ends_with(".png") && (name == base + "._JPG" || name == base + "._PNG"));
    };
    {
        TFileFolder shipped(archive);
        auto copy = TFileFolder::CreateNew(archive + ".new");
        for (int32_t i = 0; i < shipped.Count(); ++i) {
            std::string name = shipped.EntryName(i);
            // Every kept entry is copied with its directory kind and its fetched contents, in the
            // shipped order.
            if (!removed(name))
                copy->AddFile(name, shipped.Dir[static_cast<size_t>(i)].Kind, *shipped.Fetch(name));
        }
        copy->Save();
    }
    // The inner block has ended both folder objects after Save, so the rename replaces the archive
    // with a finished copy.
    std::filesystem::rename(archive + ".new", archive);
}

TEST_F(CatalogueRun, AMissingCatalogueFileStopsTheStart) {
    // Without the frags file the game cannot start.
    RemoveEntry(GameDir() + "/game.zxc", "Romb_Frags.dat");
    // The exit code is not checked here; only the two log messages are.
    Run("frames 3\nquit\n");
    bool missing = false, failed = false;
    for (const std::string& line : LogLines()) {
        std::string message = Message(line);
        // Compared exactly as the game logs it, character for character.
        missing = missing || message == "Can not find Romb_Frags.datin file folder";
        failed = failed || message == "Exception error in TKovGameEngine.LoadCatalogue!";
    }
    EXPECT_TRUE(missing);
    EXPECT_TRUE(failed);
}

TEST_F(CatalogueRun, AMissingPiecePictureIsLoggedAndTheGameStarts) {
    RemoveEntry(GameDir() + "/game.zxc", "135_1.png");
    ASSERT_EQ(Run("frames 3\nstate " + Path("state.json") + "\nquit\n"), 0)
        << ReadFile(Path("stderr.txt"));
    nlohmann::json state = nlohmann::json::parse(ReadFile(Path("state.json")));
    // Reaching the title state shows the start went on despite the missing picture.
    EXPECT_EQ(state["gameStateName"], "gsTitle");
    bool logged = false;
    for (const std::string& line : LogLines())
        logged = logged || Message(line) ==
                               "Catalogue: the picture 135_1.png of the type \"135\" is not in "
                               "the archive";
    EXPECT_TRUE(logged);
}

}  // namespace
