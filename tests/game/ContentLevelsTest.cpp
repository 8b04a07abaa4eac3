// The levels of the content: each loads without a fault, can be finished with the pieces its
// weights deal, and offers what the tutorial of the first scene expects. Also the solver itself
// on small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/KovCrypt.h"
#include "data/KovParser.h"
#include "data/MemoryStream.h"
#include "data/SFunctions.h"
#include "game/Catalogue.h"
#include "game/LevelFile.h"
#include "game/LevelSolver.h"
#include "game/Placement.h"
#include "support/CatalogueFolder.h"
#include "support/Files.h"
#include "support/SquareBoard.h"

namespace {

namespace fs = std::filesystem;

const TCatalogue& Romb() {
    static const TCatalogue catalogue = [] {
        TCatalogue c = ReadCatalogueFolder(std::string(ZV_CATALOGUE_DIR) + "/");
        CheckCatalogue(c);
        return c;
    }();
    return catalogue;
}

// The levels directory is found relative to the test data directory, so moving either tree breaks
// every content test here.
const fs::path kLevels = fs::path(ZV_TEST_DATA_DIR) / "../../content/levels";

// Pairs the play records a level is read into with the loader's result, so a test can check the
// faults and then act on the same level.
struct Loaded {
    TPlayContext play;
    TLevelFileResult result;
};

// Clears the records first, so each load starts from an empty level, and takes only the first
// parsed tag as the level root with time 0. When the text yields no tag it adds a non-fatal
// failure and returns the cleared records with a default result, so the calling test keeps
// running.
Loaded Load(const std::string& name) {
    Loaded l;
    ClearLevelRecords(Romb(), l.play);
    TKovParser parser;
    parser.LoadFromText(ReadWholeFile(kLevels / name));
    if (parser.TagCount() == 0) {
        ADD_FAILURE() << name << " has no tags";
        return l;
    }
    l.result = ReadLevel(Romb(), *parser.TagAt(0), name, 0, l.play.Level, l.play.Fishkas);
    return l;
}

// Only .xml entries are kept. Sorting fixes the order, because directory_iterator gives none, so
// failures always come out in the same order.
std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kLevels))
        if (e.path().extension() == ".xml") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ContentLevels, EveryLevelLoadsWithoutFaultsAndCanBeFinished) {
    const std::vector<std::string> names = LevelNames();
    // At least six levels are required; a wrong or empty directory would otherwise let the loop
    // below pass with nothing checked.
    EXPECT_GE(names.size(), 6u);
    for (const std::string& name : names) {
        // The build enciphers the source; the game takes the deciphered text only when it is
        // plain text (lines ended by CR LF).
        const std::string source = ReadWholeFile(kLevels / name);
        TMemoryStream plain(source), secret, back;
        // The second pass with the same key is taken as the game's deciphering step, so back must
        // equal a readable copy of the source.
        CryptStream(plain, secret, LevelKey());
        CryptStream(secret, back, LevelKey());
        EXPECT_TRUE(IsPlainText(back)) << name << ": write its lines with CR LF";
        const Loaded l = Load(name);
        // Each fault is reported on its own, so every one appears in the output, not just the
        // first.
        EXPECT_FALSE(l.result.Refused) << name;
        for (const std::string& f : l.result.Faults) ADD_FAILURE() << f;
        // The solver works from the loaded level alone. One fill per layer is expected, so a
        // solution that leaves a layer unfilled fails the size check.
        const TLevelSolution s = SolveLevel(Romb(), l.play.Level);
        EXPECT_TRUE(s.Solved) << name << ": " << s.Reason;
        EXPECT_EQ(s.Fills.size(), l.play.Level.Layers.size()) << name;
    }
}

// Lays a one-cell piece at the pointer as the game would; false when refused.
bool Lay(Loaded& l, int32_t type, TPoint at) {
    // CanPutFishka picks the layer and frag just as a drop would. The three Occupied vectors are
    // parallel and must grow together. Only Frags[0] is recorded, so this suits one-cell pieces
    // only. The recorded piece index is the Fishkas size at the time of the call.
    TLevel& level = l.play.Level;
    const TPlacement p = CanPutFishka(Romb(), level, type, at);
    if (!p.Ok) return false;
    TLayer& layer = level.Layers[static_cast<size_t>(p.Layer)];
    layer.Occupied.push_back(p.Frags[0]);
    layer.OccupiedTypes.push_back(type);
    layer.OccupiedPieces.push_back(static_cast<int32_t>(l.play.Fishkas.size()));
    return true;
}

TEST(ContentLevels, TheFirstTutorialLevelTakesTheTwoDealtPiecesOneAboveTheOther) {
    Loaded l = Load("Level1_1.xml");
    TLevel& level = l.play.Level;
    // Layer 2 is read near the end of the test, so at least three layers are required.
    ASSERT_GE(level.Layers.size(), 3u);
    const TLayer& first = level.Layers[0];
    ASSERT_TRUE(first.Open);
    // FragAt maps a point on layer 0 to a frag index; a negative result means no frag lies there,
    // which the next two asserts rule out.
    const int32_t upper = FragAt(Romb(), first, 382, 250);
    const int32_t lower = FragAt(Romb(), first, 382, 295);
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    // Both frags must start free, or the two drops below would be testing occupied cells.
    EXPECT_EQ(OccupiedIndex(first, upper), -1);
    EXPECT_EQ(OccupiedIndex(first, lower), -1);
    // An equal anchor X and a smaller anchor Y mean the upper frag stands directly above the lower
    // one.
    EXPECT_EQ(FragAnchor(Romb(), upper).X, FragAnchor(Romb(), lower).X);
    EXPECT_LT(FragAnchor(Romb(), upper).Y, FragAnchor(Romb(), lower).Y);

    ASSERT_TRUE(Lay(l, 6, {382, 250}));
    ASSERT_TRUE(Lay(l, 13, {382, 295}));
    // Once both pieces lie, the occupied count equals the frag count, so layer 0 is full.
    EXPECT_EQ(level.Layers[0].Occupied.size(), level.Layers[0].Frags.size());

    // The bonus of the tutorial lies on the second-to-last frag of layer 2, under its balloon.
    EXPECT_FALSE(AllEqual(level.BonusWeights, 0));
    const TLayer& third = level.Layers[2];
    ASSERT_GE(third.Frags.size(), 2u);
    const TPoint a = FragAnchor(Romb(), third.Frags[third.Frags.size() - 2]);
    // The target point is moved down by altitude times kAltitudeStep so it is compared in the
    // frame of the frag anchor; at altitude 2 the Y becomes 228 + 2 * kAltitudeStep.
    const int32_t x = 409, y = 228 + third.Altitude * kAltitudeStep;
    // The point must lie strictly inside a box 54 wide and 46 tall from the anchor. On failure the
    // anchor is printed.
    EXPECT_TRUE(a.X < x && x < a.X + 54 && a.Y < y && y < a.Y + 46) << a.X << "," << a.Y;
}

TEST(ContentLevels, TheSecondTutorialLevelOpensLayersOneAndTwoInTurn) {
    const Loaded l = Load("Level1_2.xml");
    const TLevelSolution s = SolveLevel(Romb(), l.play.Level);
    ASSERT_TRUE(s.Solved) << s.Reason;
    ASSERT_GE(s.Fills.size(), 3u);
    // The second and third fills must be layers 1 and 2 in that order.
    EXPECT_EQ(s.Fills[1].Layer, 1);
    EXPECT_EQ(s.Fills[2].Layer, 2);
    // Both layers start closed after loading, so the solver had to open them in turn rather than
    // find them open.
    EXPECT_FALSE(l.play.Level.Layers[1].Open);
    EXPECT_FALSE(l.play.Level.Layers[2].Open);
}

TEST(ContentLevels, TheThirdTutorialLevelHasLayersAtAltitudesZeroOneAndTwo) {
    const Loaded l = Load("Level1_3.xml");
    // Each altitude must appear on at least one layer. The streamed value names the altitude that
    // is missing.
    for (int32_t altitude : {0, 1, 2})
        EXPECT_TRUE(std::any_of(l.play.Level.Layers.begin(), l.play.Level.Layers.end(),
                                [&](const TLayer& layer) { return layer.Altitude == altitude; }))
            << altitude;
}

// The solver on the square board.
TLevel SquareLevel(const SquareBoard& b, std::vector<const char*> dealt) {
    TLevel level;
    // One weight per complex type plus two trailing slots. Each dealt name gets 10 and every other
    // type 0, so an empty list deals nothing.
    level.Weights.assign(b.c.CompFishkaTypes.size() + 2, 0);
    for (const char* name : dealt) level.Weights[static_cast<size_t>(b.T(name))] = 10;
    return level;
}

TLayer SquareLayer(TIntegers frags, int32_t altitude) {
    TLayer l;
    l.Frags = std::move(frags);
    l.Altitude = altitude;
    // As in the loader, only altitude 0 starts open.
    l.Open = altitude == 0;
    return l;
}

TEST(LevelSolver, FindsAFillingThatMatchesEveryConnection) {
    SquareBoard b;
    TLevel level = SquareLevel(b, {"14", "4", "1", "25"});
    level.Layers = {SquareLayer({0, 3, 6}, 0)};
    // Frag 0 already holds type "4" as piece 0, so the solver has only frags 3 and 6 to fill.
    level.Layers[0].Occupied = {0};
    level.Layers[0].OccupiedTypes = {b.T("4")};
    level.Layers[0].OccupiedPieces = {0};
    const TLevelSolution s = SolveLevel(b.c, level);
    ASSERT_TRUE(s.Solved) << s.Reason;
    ASSERT_EQ(s.Fills.size(), 1u);
    // Each pair is frag then type: frag 3 takes "14" and frag 6 takes "1".
    EXPECT_EQ(s.Fills[0].Pieces, (TPoints{{3, b.T("14")}, {6, b.T("1")}}));
}

TEST(LevelSolver, RefusesLevelsThatCannotBeFinished) {
    SquareBoard b;
    struct Case {
        const char* what;
        TLevel level;
    };
    std::vector<Case> cases;
    {
        TLevel l = SquareLevel(b, {"2", "5"});  // a column: nothing connects up or down
        l.Layers = {SquareLayer({0, 3}, 0)};
        cases.push_back({"no dealt type fits", std::move(l)});
    }
    {
        TLevel l = SquareLevel(b, {"0"});
        l.Layers = {SquareLayer({0, 1}, 0)};
        l.Layers[0].Occupied = {0};
        l.Layers[0].OccupiedTypes = {b.T("4")};  // connects out of the layer
        l.Layers[0].OccupiedPieces = {0};
        cases.push_back({"a lying piece connects out of its layer", std::move(l)});
    }
    {
        TLevel l = SquareLevel(b, {"0"});
        // Only layer 0, holding frag 0 alone, starts open. Layers 1 and 2 sit at altitude 1 over
        // frags 1 and 2.
        l.Layers = {SquareLayer({0}, 0), SquareLayer({1}, 1), SquareLayer({2}, 1)};
        cases.push_back({"a layer never opens", std::move(l)});
    }
    {
        TLevel l = SquareLevel(b, {});
        l.Layers = {SquareLayer({0}, 0)};
        cases.push_back({"nothing is dealt", std::move(l)});
    }
    // Every case must be refused. Its label names the one that was solved.
    for (const Case& c : cases) EXPECT_FALSE(SolveLevel(b.c, c.level).Solved) << c.what;
}

}  // namespace
