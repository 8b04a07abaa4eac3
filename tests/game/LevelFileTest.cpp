// Reading a level file into the records: every element with its reading rule, the messages of a
// broken tag, and the checks that refuse a level or clamp its values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "game/LevelFile.h"
#include "support/Files.h"
#include "support/SquareBoard.h"

namespace {

class LevelFile : public ::testing::Test {
  protected:
    SquareBoard board;
    // The references below are declared after play, so they bind to its built members; moving them
    // above play would break that.
    TPlayContext play{TGame(), TLevel(), TFishkas(), TIntegers(), 5};
    TGame& game = play.Game;
    TLevel& level = play.Level;
    TFishkas& fishkas = play.Fishkas;
    TIntegers& steck = play.Steck;
    int32_t& dragged = play.DraggedFishka;

    // Every test starts from cleared records, with Weights sized for the board catalogue.
    void SetUp() override { ClearLevelRecords(board.c, play); }

    // The parsed text must hold at least one tag, because TagAt(0) is used without a check. With
    // now at 1000 and a period of 9000, NextFishkaTime comes out as 10000.
    TLevelFileResult Read(const std::string& xml, uint32_t now = 1000) {
        TKovParser parser;
        parser.LoadFromText(xml);
        return ReadLevel(board.c, *parser.TagAt(0), "Test.xml", now, level, fishkas);
    }

    // Returns the text written to the test log, where each broken tag leaves its own message.
    std::string Log() { return ReadTestLog(); }
};

// A level with every element.
const char* kFull = R"(<ZorvanTrip_Level NewFishkaPeriod="9000" PlayMusic="Level1.mo3">
  <BackPicture x="120">Scene1.jpg</BackPicture>
  <CatPoint x="300" y="400"/>
  <PictureMap><Picture dx="3" dy="-4">Block.png</Picture><Picture>Other.png</Picture></PictureMap>
  <FishkaWeights>
    <Fish Name="0" Weight="5"/><Fish Name="14"/><Fish Name="Star" Weight="2"/>
    <Fish Name="Bomb" Weight="1"/><Fish Name="Nobody" Weight="7"/><Fish Name="X" Weight="3"/>
  </FishkaWeights>
  <Probabilities><ColorWeights Yellow="2"/></Probabilities>
  <LevelEffects>
    <Effect Name="Glow" Filename="efGlow.xml" x="10" y="20" Visible="false" Period="500"/>
    <SoundEffect Name="Wind.ogg" Period="4000" WorkPeriod="100"/>
  </LevelEffects>
  <Layers>
    <Layer BlockPicture="Stone.png"><Frags>0 1	2 3 4 5 6 7 8</Frags>
      <Fishkas><Fishka frag="4" type="2"/><Fishka frag="4" type="3"/><Fishka frag="5"/></Fishkas>
      <PictureMap><Pic frag="0" type="1"/><Pic frag="1"/></PictureMap>
    </Layer>
    <Layer Altitude="1"><Frags>3 4 5</Frags></Layer>
  </Layers>
</ZorvanTrip_Level>)";

TEST_F(LevelFile, EveryElementIsReadWithItsRule) {
    const TLevelFileResult r = Read(kFull, 1000);
    EXPECT_FALSE(r.Refused);
    EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
    EXPECT_EQ(level.NewFishkaPeriod, 9000);
    EXPECT_EQ(level.NextFishkaTime, 10000);
    // kFull gives no regeneration value, so 3000 is what the reader sets by itself.
    EXPECT_EQ(level.DropSectionRegeneration, 3000);
    EXPECT_EQ(level.PlayMusic, "Level1.mo3");
    EXPECT_EQ(level.BackPicture, "Scene1.jpg");
    // The x attribute of BackPicture becomes ScrollEnd.
    EXPECT_EQ(level.ScrollEnd, 120);
    EXPECT_EQ(level.CatPoint, (TPoint{300, 400}));
    EXPECT_EQ(level.PictureNames, (std::vector<std::string>{"Block.png", "Other.png"}));
    // A Picture without dx and dy gets the offset 0,0.
    EXPECT_EQ(level.PictureMapOffsets, (TPoints{{3, -4}, {0, 0}}));

    // Weights x 10; a "Fish" without "Weight" takes the previous one's; the star and the bomb
    // follow the types.
    const size_t n = board.c.CompFishkaTypes.size();
    ASSERT_EQ(level.Weights.size(), n + 2);
    // Each weight is read and multiplied by 10. "0" gives 5 -> 50. "14" has no Weight and takes 5
    // -> 50. "X" gives 3 -> 30 on board.Cross(). Star gives 2 -> 20 in slot n. Bomb gives 1 -> 10
    // in slot n+1.
    EXPECT_EQ(level.Weights[static_cast<size_t>(board.T("0"))], 50);
    EXPECT_EQ(level.Weights[static_cast<size_t>(board.T("14"))], 50);
    EXPECT_EQ(level.Weights[static_cast<size_t>(board.Cross())], 30);
    EXPECT_EQ(level.Weights[n], 20);
    EXPECT_EQ(level.Weights[n + 1], 10);
    // Yellow="2" fills the second entry. The first is 1 and the third 0, though neither is named
    // in the file.
    EXPECT_EQ(level.ColorWeights, (TIntegers{1, 2, 0}));
    // With no BonusWeights element, all four bonus weights stay 0.
    EXPECT_EQ(level.BonusWeights, (TIntegers{0, 0, 0, 0}));

    // Only the Effect element lands in Effects; the SoundEffect goes to Sounds.
    ASSERT_EQ(r.Effects.size(), 1u);
    EXPECT_EQ(r.Effects[0].FileName, "efGlow.xml");
    EXPECT_FALSE(r.Effects[0].Visible);
    // Scrollable is true although the file does not set it.
    EXPECT_TRUE(r.Effects[0].Scrollable);
    EXPECT_EQ(r.Effects[0].Period, 500);
    ASSERT_EQ(r.Sounds.size(), 1u);
    EXPECT_EQ(r.Sounds[0].WorkPeriod, 100);

    ASSERT_EQ(level.Layers.size(), 2u);
    const TLayer& l0 = level.Layers[0];
    EXPECT_TRUE(l0.Open);  // altitude 0 opens at once
    EXPECT_FALSE(level.Layers[1].Open);
    EXPECT_EQ(level.Layers[1].Altitude, 1);
    EXPECT_EQ(l0.BlockPicture, "Stone.png");
    // A layer without BlockPicture gets "CubicColor2.png".
    EXPECT_EQ(level.Layers[1].BlockPicture, "CubicColor2.png");
    // The Frags text mixes spaces and a tab, yet all nine frags are read, each with its own plate
    // variant.
    EXPECT_EQ(l0.Frags.size(), 9u);
    EXPECT_EQ(l0.PlateVariants.size(), 9u);
    // The second piece on frag 4 is ignored; the third takes the type of the one before.
    EXPECT_EQ(l0.Occupied, (TIntegers{4, 5}));
    // The third Fishka has no type and takes 3 from the skipped one before it.
    EXPECT_EQ(l0.OccupiedTypes, (TIntegers{2, 3}));
    // Piece indices are positions in fishkas; the skipped duplicate adds no fishka, so there are
    // two.
    EXPECT_EQ(l0.OccupiedPieces, (TIntegers{0, 1}));
    ASSERT_EQ(fishkas.size(), 2u);
    EXPECT_EQ(fishkas[1].X, 60);
    EXPECT_EQ(fishkas[1].Y, 60);
    EXPECT_EQ(fishkas[1].State, fsBoard);
    // The second Pic has no type and takes 1 from the one before it.
    EXPECT_EQ(l0.PictureMap, (TPoints{{0, 1}, {1, 1}}));
    EXPECT_EQ(l0.FallOffsets.size(), 2u);
    // LevelPictures gathers the background, the map pictures and the layer block pictures.
    for (const char* p : {"Scene1.jpg", "Block.png", "Other.png", "Stone.png"})
        EXPECT_NE(std::find(level.LevelPictures.begin(), level.LevelPictures.end(), p),
                  level.LevelPictures.end())
            << p;
}

TEST_F(LevelFile, ClearingResetsTheLevelButKeepsThePeriodForTheNextLevel) {
    Read(kFull);
    // The steck and Danger are set only so the clearing can be seen to reset them.
    steck = {0, -1};
    game.Danger = true;
    ClearLevelRecords(board.c, play);
    EXPECT_TRUE(fishkas.empty());
    EXPECT_TRUE(steck.empty());
    EXPECT_EQ(dragged, -1);
    EXPECT_FALSE(game.Danger);
    EXPECT_TRUE(level.Layers.empty());
    EXPECT_TRUE(level.LevelPictures.empty());
    // Clearing leaves a zero weight per complex type plus two, and WorkWeights of the same size.
    EXPECT_EQ(level.Weights, TIntegers(board.c.CompFishkaTypes.size() + 2, 0));
    EXPECT_EQ(game.WorkWeights.size(), level.Weights.size());

    // This level names no NewFishkaPeriod, yet no fault is raised and 9000 stays from the level
    // before. The fault test replaces game and level first, so there a missing period is reported.
    const TLevelFileResult r = Read(R"(<ZorvanTrip_Level><FishkaWeights><Fish Name="0" Weight="1"/>
        </FishkaWeights><Probabilities/><Layers><L><Frags>0</Frags></L></Layers>
        </ZorvanTrip_Level>)");
    EXPECT_FALSE(r.Refused);
    EXPECT_TRUE(r.Faults.empty());
    EXPECT_EQ(level.NewFishkaPeriod, 9000);
}

TEST_F(LevelFile, ABrokenTagRaisesItsMessageThenTheLoadersMessage) {
    struct Case {
        const char* body;
        const char* inner;
    };
    const Case cases[] = {
        {R"(<PictureMap><Picture dx="1.5">A.png</Picture></PictureMap>)", "PictureMap tag error!"},
        {R"(<FishkaWeights><Fish Name="0" Weight="five"/></FishkaWeights>)",
         "FishkaWeights tag error!"},
        {R"(<Probabilities><BonusWeights Sun="x"/></Probabilities>)", "Probabilities tag error!"},
        {R"(<LevelEffects><Effect Visible="maybe"/></LevelEffects>)",
         "Error in LevelEffects tag in Test.xml"},
        {R"(<Layers><L Altitude="high"/></Layers>)", "Exception error"},
    };
    for (const Case& c : cases) {
        // Resetting the log and the records keeps each case's messages apart from the last one's.
        ResetMainLog();
        ClearLevelRecords(board.c, play);
        try {
            Read(std::string("<ZorvanTrip_Level>") + c.body + "</ZorvanTrip_Level>");
            // Reaching this line means Read did not throw, which fails the case.
            ADD_FAILURE() << c.body;
        } catch (const KovException& e) {
            EXPECT_STREQ(e.what(), "Exception error in TKovGameEngine.LoadLevelFromXML!");
        }
        // The tag's own message must already be in the log beside the loader's exception.
        EXPECT_NE(Log().find(c.inner), std::string::npos) << c.body;
    }
}

// A level that plays: one layer, one weight, a period.
std::string Playable(const std::string& root, const std::string& layers,
                     const std::string& probabilities = "<Probabilities/>") {
    // The root text is spliced into the opening tag as given, so an empty root leaves only a space
    // before '>'.
    return "<ZorvanTrip_Level " + root + "><FishkaWeights><Fish Name=\"0\" Weight=\"1\"/>" +
           "</FishkaWeights>" + probabilities + "<Layers>" + layers +
           "</Layers></ZorvanTrip_Level>";
}

TEST_F(LevelFile, FaultsThatWouldBreakPlayAreClampedOrRefusedWithTheLevelsName) {
    struct Case {
        std::string xml;
        bool refused;
        const char* fault;
    };
    const std::string layer = "<L><Frags>0 1 2</Frags></L>";
    const std::string period = "NewFishkaPeriod=\"5000\"";
    // Missing or tiny periods, unordered frags, altitudes out of range and a zero colour weight
    // are clamped and reported. A wrong root, missing weights or layers, frags off the board or
    // outside their layer, unknown types and unnamed pictures refuse the level.
    const Case cases[] = {
        {Playable("", layer), false, "NewFishkaPeriod"},
        {Playable("NewFishkaPeriod=\"6\"", layer), false, "raised to 1000"},
        {"<ZorvanTrip_Level " + period +
             "><Probabilities/><Layers><L><Frags>0</Frags></L></Layers></ZorvanTrip_Level>",
         true, "every piece weight is 0"},
        {Playable(period, "<L><Frags>0 9</Frags></L>"), true, "frag 9 is not on the board"},
        {Playable(period, "<L><Frags>0 -1</Frags></L>"), true, "frag -1 is not on the board"},
        {Playable(period,
                  "<L><Frags>0 1</Frags><Fishkas><Fishka frag=\"4\" type=\"0\"/>"
                  "</Fishkas></L>"),
         true, "not a frag of its layer"},
        {Playable(period,
                  "<L><Frags>0 1</Frags><Fishkas><Fishka frag=\"1\" type=\"99\"/>"
                  "</Fishkas></L>"),
         true, "no simple piece type"},
        {Playable(period, "<L><Frags>2 0 1 1</Frags></L>"), false, "not in increasing order"},
        {Playable(period, "<L Altitude=\"7\"><Frags>0</Frags></L>"), false, "altitude 7"},
        {Playable(period, "<L Altitude=\"-1\"><Frags>0</Frags></L>"), false, "altitude -1"},
        {Playable(period,
                  "<L><Frags>0</Frags><PictureMap><Pic frag=\"0\" type=\"2\"/>"
                  "</PictureMap></L>"),
         true, "names picture 2"},
        {Playable(period, "<L></L>"), true, "has no frags"},
        {Playable(period, ""), true, "no layers"},
        {Playable(period, layer, "<Probabilities><ColorWeights Normal=\"0\"/></Probabilities>"),
         false, "no colour weight"},
        {"<Level/>", true, "root element"},
    };
    for (const Case& c : cases) {
        // Fresh game and level objects stop values such as the period from carrying over from the
        // case before.
        game = TGame();
        level = TLevel();
        ClearLevelRecords(board.c, play);
        const TLevelFileResult r = Read(c.xml);
        EXPECT_EQ(r.Refused, c.refused) << c.xml;
        ASSERT_FALSE(r.Faults.empty()) << c.xml;
        bool found = false;
        for (const std::string& f : r.Faults) {
            // rfind at position 0 checks that each fault starts with the level's name.
            EXPECT_EQ(f.rfind("Level Test.xml: ", 0), 0u) << f;
            found = found || f.find(c.fault) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.xml << " -> " << r.Faults.front();
    }
}

TEST_F(LevelFile, ClampedValuesAreSafeToPlayWith) {
    // Altitude 9 is clamped to 4. Frags "5 3 3 4" are sorted with the duplicate dropped, giving 3
    // 4 5. With no period, the default is taken.
    Read(Playable("", "<L Altitude=\"9\"><Frags>5 3 3 4</Frags></L>"));
    EXPECT_EQ(level.NewFishkaPeriod, kDefaultNewFishkaPeriod);
    ASSERT_EQ(level.Layers.size(), 1u);
    EXPECT_EQ(level.Layers[0].Altitude, 4);
    // The clamped layer stays closed, since only altitude 0 opens on loading.
    EXPECT_FALSE(level.Layers[0].Open);
    EXPECT_EQ(level.Layers[0].Frags, (TIntegers{3, 4, 5}));
    EXPECT_EQ(level.Layers[0].PlateVariants.size(), 3u);
}

TEST_F(LevelFile, TheCatAreasFollowTheCatAndTheScroll) {
    level.CatPoint = {500, 300};
    level.ScrollEnd = 100;
    // From CatPoint 500,300 and ScrollEnd 100 the cat rectangle spans 350..450 by 250..400, and
    // the bubble starts at 420,200 and is 85 by 90.
    SetCatRects(level);
    EXPECT_EQ(level.CatRect.Left, 350);
    EXPECT_EQ(level.CatRect.Top, 250);
    EXPECT_EQ(level.CatRect.Right, 450);
    EXPECT_EQ(level.CatRect.Bottom, 400);
    EXPECT_EQ(level.CatBubbleRect.Left, 420);
    EXPECT_EQ(level.CatBubbleRect.Top, 200);
    EXPECT_EQ(level.CatBubbleRect.Width(), 85);
    EXPECT_EQ(level.CatBubbleRect.Height(), 90);
}

}  // namespace
