// Starting a level: the scene's level list from plain or enciphered scene files, the intro's
// scroll at the same speed whatever the frame rate, and the pause before play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BuildConfig.h"
#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

// The archive holds four scenes. Scene 1 is plain with an XML header, a nameless Level and an
// Other tag. Scene 2 is enciphered. Scene 3 has another root. Scene 4 has no tags.
class LevelStart : public TEngineTest {
  protected:
    void SetUp() override {
        NewArchive("temp/game.zxc");
        engine_.LevelKey = LevelKey();
        const std::string one =
            "<?xml version=\"1.0\"?>\r\n<ZorvanTrip_Scene><Levels><Level Name=\"A.xml\"/>"
            "<Level/><Level Name=\"B.xml\"/><Other Name=\"C.xml\"/></Levels></ZorvanTrip_Scene>";
        Add("Scene1.xml", one);
        TMemoryStream plain(
            "<ZorvanTrip_Scene><Levels><Level Name=\"Two.xml\"/></Levels>"
            "</ZorvanTrip_Scene>"),
            secret;
        CryptStream(plain, secret, LevelKey());
        Add("Scene2.xml", std::string(secret.View()));
        Add("Scene3.xml", "<Trip><Levels><Level Name=\"X.xml\"/></Levels></Trip>");
        Add("Scene4.xml", "no tags at all");
        engine_.Folder->Save();
    }
};

TEST_F(LevelStart, TheSceneFileListsItsLevelsInOrderPlainOrEnciphered) {
    using List = std::vector<std::string>;
    engine_.LoadScene(1);
    // The nameless Level and the Other element are skipped, so only the named Level entries
    // remain, in file order.
    EXPECT_EQ(engine_.Game.LevelFiles, (List{"A.xml", "B.xml"}));
    engine_.LoadScene(2);
    EXPECT_EQ(engine_.Game.LevelFiles, (List{"Two.xml"}));
    // A missing scene or another root leaves the list as it was.
    engine_.LoadScene(9);
    engine_.LoadScene(3);
    EXPECT_EQ(engine_.Game.LevelFiles, (List{"Two.xml"}));
    EXPECT_NE(Log().find("Scene Scene9.xml is not in the archive"), std::string::npos);
    EXPECT_NE(Log().find("Scene Scene3.xml: the root is not ZorvanTrip_Scene"), std::string::npos);
    // A file without tags throws instead of only logging. Its message is the file name with the
    // text appended directly, with no separator.
    EXPECT_THROW(engine_.LoadScene(4), KovException);
    EXPECT_NE(Log().find("Scene4.xmlXML file does not has tags!"), std::string::npos);
    EXPECT_EQ(engine_.Game.LevelFiles, (List{"Two.xml"}));
}

// The Scene start option is honoured only once DebugMode equals the developer code. Until then
// LoadScene(1) reads scene 1.
TEST_F(LevelStart, InDeveloperModeTheSceneOptionChoosesTheLevelList) {
    TKovStartOptions options;
    options.Scene = 2;
    TKovGameEngine developer(*platform_, *clock_, options);
    // Moved out of the fixture's engine so that this second engine reads the same saved archive.
    developer.Folder = std::move(engine_.Folder);
    developer.LevelKey = LevelKey();
    developer.LoadScene(1);
    EXPECT_EQ(developer.Game.LevelFiles, (std::vector<std::string>{"A.xml", "B.xml"}));
    developer.DebugMode = ZV_DEVELOPER_CODE;
    developer.LoadScene(1);
    EXPECT_EQ(developer.Game.LevelFiles, (std::vector<std::string>{"Two.xml"}));
}

TEST_F(LevelStart, TheIntroScrollsEightPixelsPer17MsWhateverTheFrameRate) {
    // 17 steps of 8 pixels, the last one due after 272 ms of game time.
    for (uint32_t frame : {1u, 16u, 50u, 289u}) {
        engine_.Game.State = gsLevelIntro;
        engine_.Level.ScrollX = 0;
        engine_.Level.ScrollEnd = 136;
        engine_.FrameNow = 1000;
        engine_.Level.ScrollStartTime = 1000;
        while (engine_.Game.State == gsLevelIntro) {
            engine_.FrameNow += frame;
            engine_.TickLevelIntro();
            const int32_t d = static_cast<int32_t>(engine_.FrameNow) - 1000;
            if (engine_.Game.State == gsLevelIntro) {
                // Steps due are d/17 rounded up. For example, at d = 50 that gives (50 + 16) / 17
                // = 3 steps, so 24 pixels, capped at ScrollEnd 136.
                EXPECT_EQ(engine_.Level.ScrollX, std::min(136, 8 * ((d + 16) / 17)))
                    << frame << " ms a frame, " << d << " ms in";
            }
        }
        // The scene arrives with the frame after the last step.
        EXPECT_LE(engine_.FrameNow, 1272 + 2 * frame) << frame << " ms a frame";
        EXPECT_EQ(engine_.Level.ScrollX, 136);
        EXPECT_EQ(engine_.Game.State, gsLevelReady);
        // The ready pause ends 990 after the frame on which the scroll finished.
        EXPECT_EQ(engine_.Game.ReadyTime, static_cast<int32_t>(engine_.FrameNow) + 990);
    }
}

TEST_F(LevelStart, PlayBeginsWhenTheReadyPauseHasPassed) {
    engine_.Game.State = gsLevelReady;
    engine_.Game.Scene = 2;
    engine_.FrameNow = 5000;
    engine_.Game.ReadyTime = 5000;
    engine_.TickLevelReady();
    // Play does not begin while FrameNow only equals ReadyTime; it begins once the clock is past
    // it.
    EXPECT_EQ(engine_.Game.State, gsLevelReady);
    engine_.FrameNow = 5001;
    engine_.TickLevelReady();
    EXPECT_EQ(engine_.Game.State, gsPlay);
}

}  // namespace
