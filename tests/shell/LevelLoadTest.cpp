// The main form's level load: plain and enciphered files, a name the archive lacks, a refused
// level, the pictures kept and released between levels, and the placement hints of scene 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "game/GameStateJson.h"
#include "game/Placement.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/SquareBoard.h"

namespace {

// Builds a level document: back picture at x 40, cat point (500, 300), a new-piece period of 5000,
// one piece weight, the given picture names inside PictureMap and the given layers inside Layers.
std::string Level(const std::string& pictures, const std::string& layers) {
    return "<ZorvanTrip_Level NewFishkaPeriod=\"5000\" PlayMusic=\"Level1.mo3\">"
           "<BackPicture x=\"40\">Back.jpg</BackPicture><CatPoint x=\"500\" y=\"300\"/>"
           "<PictureMap>" +
           pictures +
           "</PictureMap><FishkaWeights><Fish Name=\"0\" Weight=\"1\"/></FishkaWeights>"
           "<Probabilities/><Layers>" +
           layers + "</Layers></ZorvanTrip_Level>";
}

// Each test starts from a fresh archive holding six level files: plain, the same text enciphered,
// a second level, one naming a frag off the board, one with an effect that cannot be made, and
// unreadable bytes.
class LevelLoad : public TEngineTest {
  protected:
    SquareBoard board_;

    void SetUp() override {
        // Loading a level reopens the working archive from the game folder.
        NewArchive("temp/game.zxc");
        // Set before any load, so that the enciphered entries written below with the same key can
        // be deciphered.
        engine_.LevelKey = LevelKey();
        engine_.Catalogue = board_.c;
        engine_.SurfEngine = std::make_unique<TSurfEngine>();
        engine_.SurfEngine->BitCount = 32;  // enough for blank pictures
        // The first test expects LastActionTime 12000, which is 2000 past this clock value.
        engine_.FrameNow = 10000;
        // Two layers. The lower has frags 0 to 4, a type-0 piece on frag 4 and a picture on frag
        // 0. The upper, at altitude 1, covers frags 3, 4 and 5. Shared.png also appears in
        // Two.xml.
        const std::string one =
            Level("<Picture>Shared.png</Picture><Picture>OnlyOne.png</Picture>",
                  "<L><Frags>0 1 2 3 4</Frags><Fishkas><Fishka frag=\"4\" type=\"0\"/>"
                  "</Fishkas><PictureMap><Pic frag=\"0\" type=\"1\"/></PictureMap></L>"
                  "<L Altitude=\"1\"><Frags>3 4 5</Frags></L>");
        Add("Plain.xml", one);
        TMemoryStream plain(one), secret;
        // Secret.xml holds exactly Plain.xml's text, enciphered, so any difference after loading
        // comes from the deciphering path.
        CryptStream(plain, secret, LevelKey());
        Add("Secret.xml", std::string(secret.View()));
        Add("Two.xml", Level("<Picture>Shared.png</Picture><Picture>OnlyTwo.png</Picture>",
                             "<L><Frags>0 1 2</Frags></L>"));
        Add("Refused.xml", Level("", "<L><Frags>0 77</Frags></L>"));
        std::string effects = Level("", "<L><Frags>0 1 2</Frags></L>");
        // No file named efMissing.xml is added to the archive. The tag goes just before Layers.
        effects.insert(effects.find("<Layers>"),
                       "<LevelEffects><Effect Name=\"Wave\" Filename=\"efMissing.xml\" x=\"1\" "
                       "y=\"2\"/></LevelEffects>");
        Add("BadEffect.xml", effects);
        // Neither plain nor plain once deciphered with the level key.
        TMemoryStream garbage(std::string(256, '\x01')), scrambled;
        CryptStream(garbage, scrambled, LevelKey());
        Add("Garbage.xml", std::string(scrambled.View()));
        // Written out now because a load reopens the archive from disk and would not see unsaved
        // entries.
        engine_.Folder->Save();
    }

    // Gathers layers, pieces, weights, pictures, the cat's top-left corner and the period into one
    // JSON value, so that two loads can be compared whole.
    nlohmann::json State() {
        return {{"layers", LayersJson(engine_.Level)},
                {"pieces", PiecesJson(engine_.Catalogue, engine_.Fishkas)},
                {"weights", engine_.Level.Weights},
                {"pictures", engine_.Level.LevelPictures},
                {"cat", {engine_.Level.CatRect.Left, engine_.Level.CatRect.Top}},
                {"period", engine_.Level.NewFishkaPeriod}};
    }
};

TEST_F(LevelLoad, PlainAndEncipheredLevelsGiveTheSameState) {
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    const nlohmann::json plain = State();
    ASSERT_TRUE(engine_.LoadLevelFromXML("Secret.xml"));
    EXPECT_EQ(State(), plain);
    EXPECT_EQ(engine_.Fishkas.size(), 1u);
    EXPECT_EQ(engine_.Level.LastActionTime, 12000);
    // 500 is the cat point's x, less the back picture's x of 40, less a further 50.
    EXPECT_EQ(engine_.Level.CatRect.Left, 500 - 40 - 50);
    EXPECT_TRUE(engine_.LevelFaults.empty());
}

TEST_F(LevelLoad, ALevelTheArchiveLacksOrCannotReadIsReportedAndRefused) {
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    EXPECT_FALSE(engine_.LoadLevelFromXML("Missing.xml"));
    EXPECT_NE(Log().find("Level Missing.xml is not in the archive"), std::string::npos);
    EXPECT_FALSE(engine_.LoadLevelFromXML("Garbage.xml"));
    // The Plain.xml level loaded first still stands after both failures.
    EXPECT_EQ(engine_.Level.Layers.size(), 2u);  // unreadable files change nothing

    // Unlike an unreadable file, a refused level empties the layers and pieces and records its
    // faults.
    EXPECT_FALSE(engine_.LoadLevelFromXML("Refused.xml"));
    EXPECT_TRUE(engine_.Level.Layers.empty());
    EXPECT_TRUE(engine_.Fishkas.empty());
    ASSERT_FALSE(engine_.LevelFaults.empty());
    EXPECT_NE(Log().find("Level Refused.xml: frag 77 is not on the board"), std::string::npos);
}

TEST_F(LevelLoad, AnEffectThatCannotBeMadeStopsTheLoadWithTheWholeChainInTheLog) {
    // The log holds the failure at each level of the chain, innermost first. The ordering checks
    // below rely on that.
    EXPECT_THROW(engine_.LoadLevelFromXML("BadEffect.xml"), KovException);
    const std::string log = Log();
    const size_t effect = log.find("Error in LevelEffects tag in BadEffect.xml");
    const size_t tag = log.find("LevelEffects tag error!");
    const size_t load = log.find("Exception error in TKovGameEngine.LoadLevelFromXML!");
    ASSERT_NE(effect, std::string::npos) << log;
    ASSERT_NE(tag, std::string::npos) << log;
    ASSERT_NE(load, std::string::npos) << log;
    EXPECT_LT(effect, tag);
    EXPECT_LT(tag, load);
}

TEST_F(LevelLoad, PicturesBothLevelsNeedStayAndThoseOnlyTheOldOneNeededGo) {
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    // Registered as 4 by 4 blanks only after the first load, so it is the second load alone that
    // decides which of them to release.
    for (const char* name : {"Back.jpg", "Shared.png", "OnlyOne.png", "CubicColor2.png"})
        engine_.SurfEngine->AddEmptySurface(name, 4, 4);
    // Named by neither level, so only this list keeps it across the level change.
    engine_.Game.SurfaceNames = {"CubicColor2.png"};
    ASSERT_TRUE(engine_.LoadLevelFromXML("Two.xml"));
    EXPECT_GE(engine_.SurfEngine->FindSurface("Shared.png"), 0);
    EXPECT_GE(engine_.SurfEngine->FindSurface("Back.jpg"), 0);
    EXPECT_GE(engine_.SurfEngine->FindSurface("CubicColor2.png"), 0);  // kept for the run
    EXPECT_LT(engine_.SurfEngine->FindSurface("OnlyOne.png"), 0);
}

TEST_F(LevelLoad, ARefusedPlacementRecordsItsHintOnlyInTheFirstScene) {
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    // Frag 3 lies left of the piece without connections on frag 4: "2" finds no partner.
    engine_.Fishkas.push_back({});
    engine_.Fishkas.back().FishType = static_cast<uint8_t>(board_.T("2"));
    engine_.MousePos = {15, 75};
    TPoint topLeft;
    TIntegers frags;
    int32_t layer = -1;
    // The same refused placement leaves the warning empty in scene 2 and sets it in scene 1.
    engine_.Game.Scene = 2;
    EXPECT_FALSE(engine_.CanPutFishka(1, topLeft, frags, layer));
    EXPECT_EQ(engine_.LastPlacementWarning, "");
    engine_.Game.Scene = 1;
    EXPECT_FALSE(engine_.CanPutFishka(1, topLeft, frags, layer));
    EXPECT_EQ(engine_.LastPlacementWarning, "WGame_HWarning1");
    // The last argument decides whether a refused check records its hint. With false, the warning
    // cleared just before stays empty.
    EXPECT_FALSE(engine_.InspectConnects(0, board_.T("1"), 0, true));
    engine_.LastPlacementWarning.clear();
    EXPECT_FALSE(engine_.InspectConnects(0, board_.T("1"), 0, false));
    EXPECT_EQ(engine_.LastPlacementWarning, "");
}

TEST_F(LevelLoad, TakingAPieceBackPutsItInTheHand) {
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    engine_.Game.Scene = 2;
    // This point picks up the level's one laid piece, index 0, which leaves layer 0 with nothing
    // occupied.
    engine_.TakeFishkaFromLevel(45, 75);
    EXPECT_EQ(engine_.DraggedFishka, 0);
    EXPECT_EQ(engine_.Fishkas[0].State, fsHand);
    EXPECT_TRUE(engine_.Level.Layers[0].Occupied.empty());

    // The first level of the tutorial keeps its pieces until its first layer is done.
    ASSERT_TRUE(engine_.LoadLevelFromXML("Plain.xml"));
    engine_.Game.Scene = 1;
    engine_.Game.LevelIndex = 0;
    engine_.TakeFishkaFromLevel(45, 75);
    // In scene 1, level index 0, the piece stays on the level and nothing is dragged.
    EXPECT_EQ(engine_.DraggedFishka, -1);
}

}  // namespace
