// The title's fish swimming up the brook, the title's hook drawing them and the walking cat, and
// the fade of the map's comment frame.
#include <algorithm>
#include <cmath>

#include "DrawTestSupport.h"

namespace {

// Each test starts from DrawTest's engine with the title's fish rows. Row A swims from (390, 550),
// and row B from (420, 575), 25 pixels lower.
class TitleAnimation : public DrawTest {
  protected:
    // Kept as a double so the tests round with std::lrint the way the expected values do.
    const double period = TitleFishPeriod(100);  // about 2343.1 ms
};

// Fish i starts i·P/6 before the start time. With P about 2343.1, fish 1 starts lrint(about 390.5)
// = 391 ms earlier.
TEST_F(TitleAnimation, TheSixFishOfARowSetOffSpreadOverOnePeriod) {
    e.Game.GameStartTime = 10000;
    e.MakeUndercatFishes();
    for (const auto& row : e.Title.Fishes) {
        for (int32_t i = 0; i < kTitleFishPerRow; ++i) {
            const TTitleFish& f = row[static_cast<size_t>(i)];
            EXPECT_EQ(f.Start, 10000 - std::lrint(i * period / 6)) << i;
            EXPECT_GE(f.Variant, 0);
            EXPECT_LT(f.Variant, 15);
            EXPECT_EQ(f.Colour, 0);
        }
    }
    // Half a period in, fish 0 of row A is half way up the brook.
    e.TickTitleTimer(10000 + static_cast<uint32_t>(std::lrint(period / 2)));
    // Half a period moves a fish 186/2 = 93 right and 150/2 = 75 up from its row's start. Row A's
    // start at (390, 550) gives (483, 475).
    EXPECT_EQ(e.Title.Fishes[0][0].X, 390 + 93);
    EXPECT_EQ(e.Title.Fishes[0][0].Y, 550 - 75);
    EXPECT_EQ(e.Title.Fishes[1][0].X, 420 + 93);
    EXPECT_EQ(e.Title.Fishes[1][0].Y, 575 - 75);
    // The last invalidated rectangle is the brook's fixed one, from row A's top (550 − 150 = 400)
    // down to 550.
    EXPECT_EQ(e.InvalidRects.back(), (TRect{390, 400, 638, 550}));
}

TEST_F(TitleAnimation, AFishThatLaggedWholePeriodsJumpsForwardAndBecomesAnotherPiece) {
    const int32_t now = 100000;
    // Row A fish 0 lagged three whole periods and 100 ms; fish 1 is within its period.
    TTitleFish& lagging = e.Title.Fishes[0][0];
    TTitleFish& swimming = e.Title.Fishes[0][1];
    // 3·2343 + 100 = 7129 ms behind. A jump of lrint(3·P), about 7029, leaves 100 ms, so X ≈
    // lrint(397.9) = 398 and Y ≈ lrint(543.6) = 544.
    lagging.Start = now - (3 * 2343 + 100);
    lagging.Variant = -1;
    lagging.Colour = 2;
    swimming.Start = now - 100;
    swimming.Variant = -1;
    e.TickTitleTimer(now);
    // Forward by round(3 P), so 100 ms remain: a little way up from the row's start.
    EXPECT_EQ(lagging.Start, now - (3 * 2343 + 100) + std::lrint(3 * period));
    EXPECT_EQ(lagging.X, std::lrint(390 + 186 * (now - lagging.Start) / period));
    EXPECT_EQ(lagging.Y, std::lrint(550 - 150 * (now - lagging.Start) / period));
    EXPECT_GE(lagging.Variant, 0);
    EXPECT_LT(lagging.Variant, 15);
    // The jump also draws a new picture variant (0 to 14) and sets the colour back to 0.
    EXPECT_EQ(lagging.Colour, 0);
    EXPECT_EQ(swimming.Start, now - 100) << "a fish within its period does not jump";
    EXPECT_EQ(swimming.Variant, -1);
    EXPECT_EQ(swimming.X, std::lrint(390 + 186 * 100 / period));
}

// Speed 0 or below freezes every fish as it was after a tick at speed 100. Even 80 s later no fish
// moves, jumps forward or changes variant.
TEST_F(TitleAnimation, WithoutSpeedTheFishStandStill) {
    for (double speed : {0.0, -10.0}) {
        e.Title.FishSpeed = 100;
        e.Game.GameStartTime = 10000;
        e.MakeUndercatFishes();
        e.TickTitleTimer(10500);
        const TTitleFishes before = e.Title.Fishes;
        e.Title.FishSpeed = speed;
        for (uint32_t now : {11000u, 20000u, 90000u}) {
            e.TickTitleTimer(now);
            for (size_t row = 0; row < 2; ++row)
                for (size_t i = 0; i < 6; ++i) {
                    const TTitleFish &a = before[row][i], &b = e.Title.Fishes[row][i];
                    EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Start == b.Start &&
                                a.Variant == b.Variant)
                        << "speed " << speed << " at " << now << " row " << row << " fish " << i;
                }
        }
    }
}

// Alpha peaks at 200 mid-brook and is 0 at or beyond either end. Row B's bottom fade sits 25
// pixels lower, so at y 530 it is already brighter: 128 against row A's 80.
TEST_F(TitleAnimation, FishFadeInAtTheBottomOfTheBrookAndOutAtItsTop) {
    struct Case {
        int32_t Row, Y, Alpha;
    };
    const Case cases[] = {
        {0, 530, 80},  {0, 480, 200}, {0, 420, 32}, {0, 550, 0}, {0, 565, 0}, {0, 400, 0},
        {1, 530, 128}, {1, 480, 200}, {1, 440, 60}, {1, 562, 0}, {1, 420, 0}, {1, 575, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleFishAlpha(c.Row, c.Y), c.Alpha) << "row " << c.Row << " y " << c.Y;
}

TEST_F(TitleAnimation, TheTitleHookDrawsTheFishAndTheCatBrighterUnderThePointer) {
    e.Catalogue.CompFishkaTypes.resize(15);
    e.Catalogue.CompFishkaTypes[4].Image = "Fish4";
    Picture("Fish4.png", 10, 10, 100);
    Picture("Fish4_1.png", 10, 10, 60);
    Picture("Walk.png", 8, 8, 100);
    Add("efWalk.xml", OneParticleEffect("Walk.png"));
    auto& walk = e.Game.Cat.Moods[cmWalk - 1];
    walk = e.LoadEffectFile("efWalk.xml");
    walk->StartEffect(e.FrameNow - 20);
    walk->Init();
    walk->UpdateEffect(e.FrameNow);
    e.Game.Cat.X = 300;
    e.Game.Cat.Y = 100;
    for (auto& row : e.Title.Fishes)
        for (TTitleFish& f : row) f.Variant = -1;  // no picture
    // Variant 4 picks the catalogue entry whose Image is "Fish4". Colour 1 picks "Fish4_1.png", so
    // the two fish are told apart by their pixel values 100 and 60.
    e.Title.Fishes[0][2] = {400, 480, 0, 4, 0};    // alpha 200
    e.Title.Fishes[1][3] = {450, 500, 0, 4, 1};    // alpha 200, colour 1

    // A black buffer makes a drawn pixel equal to its value times alpha: 100·200/255 = 78.
    e.SurfEngine->FillSurface("MemoryBufer", 0);
    e.PostFormDraw("WGame");
    EXPECT_EQ(Count("MemoryBufer", 0), 800 * 600) << "only the title window has the hook";

    e.PostFormDraw("WTitle");
    // Both at alpha 200 of 255 over black; the second in its colour's picture.
    EXPECT_NEAR(At("MemoryBufer", 405, 485), 100 * 200 / 255, 1);
    EXPECT_NEAR(At("MemoryBufer", 455, 505), 60 * 200 / 255, 1);
    // The cat's walk particle draws value 100 at the cat's place (300, 100).
    const uint8_t plain = At("MemoryBufer", 300, 100);
    EXPECT_EQ(plain, 100);
    e.Game.Cat.Hover = true;
    e.PostFormDraw("WTitle");
    const uint8_t bright = At("MemoryBufer", 300, 100);
    // The expected rectangle is both fish's 10×10 pictures joined: x from 400 to 450 + 10, y from
    // 480 to 500 + 10.
    EXPECT_GT(bright, plain + 20) << "tinted toward white";
    // The wide fish are refreshed where they are, beyond the brook's fixed rectangles.
    EXPECT_NE(std::find(e.InvalidRects.begin(), e.InvalidRects.end(), TRect{400, 480, 460, 510}),
              e.InvalidRects.end());
}

// The frame name carries scene 3 and 2 for level index 1. The fade starts 1000 ms after FrameNow
// and runs 500 ms from alpha 0 to 255. At 11499, 255·499/500 ≈ 254.5 gives 254. Once full, the
// start is set to −1 and alpha stays at 255.
TEST_F(TitleAnimation, TheMapsCommentFrameFadesInASecondAfterTheMapOpens) {
    e.Game.Scene = 3;
    e.Game.LevelIndex = 1;
    e.FrameNow = 10000;
    e.MakeCatThinkOnMap();
    EXPECT_EQ(e.CatThinkFrameName(), "WBetweenLevel_TFThink3.2");
    EXPECT_EQ(e.Map.CatThinkStart, 11000);
    EXPECT_EQ(e.Map.CatThinkAlpha, 0);
    struct Step {
        uint32_t Now;
        int32_t Alpha, Start;
    };
    // 127 at the middle: 255 less 127.5 rounded to even.
    const Step steps[] = {{10500, 0, 11000},   {11000, 0, 11000}, {11250, 127, 11000},
                          {11499, 254, 11000}, {11500, 255, -1},  {30000, 255, -1}};
    for (const Step& s : steps) {
        e.TickCatThinkTimer(s.Now);
        EXPECT_EQ(e.Map.CatThinkAlpha, s.Alpha) << s.Now;
        EXPECT_EQ(e.Map.CatThinkStart, s.Start) << s.Now;
    }
}

}  // namespace
