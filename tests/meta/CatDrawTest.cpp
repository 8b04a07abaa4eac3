// The cat on screen: the cross-fade between moods, the bubble of its offer and its fade, the
// refresh of what the cat covered, and the large pictures with their raw caches in "temp".
#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DrawTestSupport.h"
#include "game/Bonuses.h"
#include "game/CatPictures.h"

namespace {

const std::string kT = "MemoryBufer";

// Where a picture of value v drawn at alpha a over black ends up, give or take the rounding of
// the blits.
int32_t Over(int32_t v, int32_t a, int32_t under = 0) {
    return under + (v - under) * a / 255;
}

class CatDraw : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        e.SurfEngine->FillSurface(kT, 0);
        e.Game.Cat.X = 300;
        e.Game.Cat.Y = 300;
        e.Level.ScrollX = 0;
        e.CalcPictureOffsets();
    }
    // A mood effect of one particle of the picture, started at start.
    void Mood(int32_t mood, const std::string& picture, int32_t start) {
        const std::string file = "ef" + picture + ".xml";
        if (e.Folder->IndexOf(file) < 0) Add(file, OneParticleEffect(picture));
        auto& slot = e.Game.Cat.Moods[static_cast<size_t>(mood - 1)];
        slot = e.LoadEffectFile(file);
        slot->StartEffect(static_cast<uint32_t>(start));
        slot->Init();
        slot->UpdateEffect(e.FrameNow);
    }
};

TEST_F(CatDraw, BothMoodsAreDrawnForHalfASecondAfterAChangeThenOnlyTheNewOne) {
    // The old mood's picture is larger, so its edge shows it alone; the middle shows the new one
    // over it.
    Picture("Old.png", 40, 40, 100);
    Picture("New.png", 10, 10, 200);
    struct Case {
        int32_t T;         // ms since the new mood began
        int32_t OldAlone;  // the old mood's edge
        int32_t Middle;    // the new mood over the old one
    };
    const int32_t now = static_cast<int32_t>(e.FrameNow);
    for (const Case& c :
         {Case{100, Over(100, 204), Over(200, 51, Over(100, 204))},
          Case{250, Over(100, 127), Over(200, 128, Over(100, 127))},
          Case{499, Over(100, 0), Over(200, 254)}, Case{500, 0, 200}, Case{3000, 0, 200}}) {
        SCOPED_TRACE(c.T);
        e.SurfEngine->FillSurface(kT, 0);
        e.Game.Cat.PrevMood = cmIdle;
        e.Game.Cat.CatMood = cmFlake;
        Mood(cmIdle, "Old.png", now - 20000);
        Mood(cmFlake, "New.png", now - c.T);
        e.DrawCat(kT);
        EXPECT_NEAR(At(kT, 281, 281), c.OldAlone, 3);
        EXPECT_NEAR(At(kT, 300, 300), c.Middle, 3);
    }
}

TEST_F(CatDraw, TheBubbleShowsTheOfferAndFadesInItsLastHalfSecond) {
    Picture("Idle.png", 10, 10, 50);
    Picture("CatMind.png", 86, 90, 200);
    Picture("CatMindBomb.png", 46, 44, 150);
    e.CalcPictureOffsets();
    e.FrameNow = 100000;  // an offer's start tick is positive
    const int32_t now = static_cast<int32_t>(e.FrameNow);
    Mood(cmIdle, "Idle.png", now - 60000);
    Mood(cmFlake, "Idle.png", now - 60000);
    // The bubble's top left is 20 right of and 100 above the cat; the thought's centre lies at
    // (41, 28) inside it.
    const TPoint bubble{322, 202}, thought{320 + 41, 200 + 28};
    struct Case {
        const char* What;
        int32_t Mood, Age;
        bool Hover;
        int32_t Bubble, Thought;
    };
    for (const Case& c :
         {Case{"fresh", cmIdle, 10000, false, 200, 150},
          Case{"29.8 s old", cmIdle, 29800, false, Over(200, 102), Over(150, 102, Over(200, 102))},
          Case{"lapsed", cmIdle, 30000, false, 0, 0},
          Case{"another mood", cmFlake, 10000, false, 0, 0},
          Case{"hovered", cmIdle, 10000, true, -1, 150}}) {
        SCOPED_TRACE(c.What);
        e.SurfEngine->FillSurface(kT, 0);
        e.Game.Cat.CatMood = e.Game.Cat.PrevMood = c.Mood;
        e.Game.Cat.Hover = c.Hover;
        e.Game.CatMind = cmgBomb;
        e.Level.CatMindTime = now - c.Age;
        e.DrawCat(kT);
        if (c.Bubble >= 0)
            EXPECT_NEAR(At(kT, bubble.X, bubble.Y), c.Bubble, 3);
        else
            EXPECT_GT(At(kT, bubble.X, bubble.Y), 205) << "lit up towards white";
        EXPECT_NEAR(At(kT, thought.X, thought.Y), c.Thought, 3);
    }
}

TEST_F(CatDraw, WhatTheCatCoveredIsRefreshedWhenItGoes) {
    Picture("Idle.png", 10, 10, 50);
    Picture("CatMind.png", 86, 90, 200);
    const int32_t now = static_cast<int32_t>(e.FrameNow);
    Mood(cmIdle, "Idle.png", now - 60000);
    e.Game.CatMind = cmgStar;
    e.Level.CatMindTime = now - 1000;
    e.DrawCat(kT);
    e.InvalidRects.clear();
    e.Game.CatMind = -1;  // the offer was taken
    e.DrawCat(kT);
    // One area: where the cat is now and where it and the bubble were.
    EXPECT_EQ(e.InvalidRects, (TRects{{295, 200, 406, 307}}));
    // Drawn off the scene's left edge, the cat is cut there.
    e.Level.ScrollX = 298;
    e.SurfEngine->FillSurface(kT, 0);
    e.DrawCat(kT);
    EXPECT_EQ(At(kT, 4, 300), 0);
    EXPECT_EQ(At(kT, 5, 300), 50);
}

// ---- The large pictures and their caches ----

std::string SolidPng(int32_t w, int32_t h, uint8_t value) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 3), value);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

class CatSurfaces : public CatDraw {
  protected:
    void SetUp() override {
        CatDraw::SetUp();
        e.AppPath = dir_.string() + "/";
        e.Game.State = gsPlay;
        e.Level.BonusWeights = {0, 0, 0, 0};
        Add("cat_idle1.png", SolidPng(8, 6, 90));
    }
    std::filesystem::path Temp() const { return dir_ / "temp"; }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(Temp(), ec))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The idle picture loaded afresh; its first alpha byte tells where it came from (255 the
    // archive's opaque picture).
    int32_t LoadIdle() {
        e.SurfEngine->DeleteSurface("cat_idle1.png");
        e.LoadCatSurfaces();
        const TSurface* s = e.SurfEngine->GetSurface("cat_idle1.png");
        return s && s->Alpha ? s->Alpha[0] : -1;
    }
    // A cache of the right size whose alpha plane is all marker.
    void ForgeCache(const std::string& name, uint8_t marker, size_t size = 8 * 6 * 5) {
        std::string bytes(size, static_cast<char>(marker));
        std::ofstream(Temp() / name, std::ios::binary) << bytes;
    }
};

TEST_F(CatSurfaces, AChangedPictureNeverReadsAnOldCache) {
    Add(kCatPictureTableEntry, "# name width height stamp\ncat_idle1.png 8 6 0000aaaa\n");
    const std::string first = "cat_idle1.png.8x6.0000aaaa.B8G8R8";
    ASSERT_EQ(LoadIdle(), 255);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{first});
    EXPECT_EQ(std::filesystem::file_size(Temp() / first), 8u * 6u * 5u);

    // A cache of the right name and size is what the next load reads.
    ForgeCache(first, 77);
    EXPECT_EQ(LoadIdle(), 77);
    EXPECT_EQ(e.SurfEngine->GetSurface("cat_idle1.png")->FileName, "cat_idle1.png")
        << "a display change rebuilds it from the archive";

    // The picture changed (a new stamp), was resized, or the old spelling without size and
    // stamp lies about: the archive's picture is read, cached anew, the old caches go.
    ForgeCache("cat_idle1.png.B8G8R8", 66);
    ForgeCache("cat_idle2.png.8x6.0000aaaa.B8G8R8", 55);  // another picture's stays
    e.CatView.PictureTable = std::vector<TCatPictureInfo>{{"cat_idle1.png", 8, 6, "0000bbbb"}};
    EXPECT_EQ(LoadIdle(), 255);
    EXPECT_EQ(TempFiles(), (std::vector<std::string>{"cat_idle1.png.8x6.0000bbbb.B8G8R8",
                                                     "cat_idle2.png.8x6.0000aaaa.B8G8R8"}));

    // A cut-off cache is not read, and is written whole again.
    ForgeCache("cat_idle1.png.8x6.0000bbbb.B8G8R8", 77, 100);
    EXPECT_EQ(LoadIdle(), 255);
    EXPECT_EQ(std::filesystem::file_size(Temp() / "cat_idle1.png.8x6.0000bbbb.B8G8R8"), 240u);
    EXPECT_NE(Log().find("does not fit cat_idle1.png"), std::string::npos);

    // A table whose size is not the picture's: loaded, never cached under a wrong size.
    std::filesystem::remove_all(Temp());
    e.CatView.PictureTable = std::vector<TCatPictureInfo>{{"cat_idle1.png", 8, 7, "0000cccc"}};
    EXPECT_EQ(LoadIdle(), 255);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(CatSurfaces, WithAnimationImagesOffThePicturesLoadButNoCacheIsWritten) {
    Add(kCatPictureTableEntry, "cat_idle1.png 8 6 0000aaaa\n");
    e.AnimationImages = -1;
    EXPECT_EQ(LoadIdle(), 255);
    EXPECT_FALSE(std::filesystem::exists(Temp()));
}

TEST_F(CatSurfaces, TheTitleKeepsOnlyTheWalkingCatAndALevelOnlyWhatItsBonusesNeed) {
    Add(kCatPictureTableEntry, "cat_idle1.png 8 6 0000aaaa\n");
    for (const char* name : {"cat_walking1.png", "cat_flake1.png", "cat_play1.png",
                             "cat_otrah1.png", "cat_scared1.png"})
        Add(name, SolidPng(4, 4, 10));
    auto loaded = [&] {
        std::vector<std::string> names;
        for (const TSurface& s : e.SurfEngine->Surfaces)
            if (s.Name.starts_with("cat_")) names.push_back(s.Name);
        std::sort(names.begin(), names.end());
        return names;
    };
    e.Level.BonusWeights = {3, 0, 1, 0};
    e.LoadCatSurfaces();
    EXPECT_EQ(loaded(),
              (std::vector<std::string>{"cat_flake1.png", "cat_idle1.png", "cat_otrah1.png"}));
    e.Game.State = gsTitle;
    e.LoadCatSurfaces();
    EXPECT_EQ(loaded(), std::vector<std::string>{"cat_walking1.png"});
    e.Game.State = gsMap;
    e.Level.BonusWeights = {0, 2, 0, 5};
    e.LoadCatSurfaces();
    EXPECT_EQ(loaded(),
              (std::vector<std::string>{"cat_idle1.png", "cat_play1.png", "cat_scared1.png"}));
    // Pictures without a table entry are loaded every time, uncached.
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"cat_idle1.png.8x6.0000aaaa.B8G8R8"});
}

TEST_F(CatSurfaces, AMissingPictureOrAnUnwritableTempFolderIsLoggedNeverFatal) {
    // No table, no Flake picture in the archive, and "temp" is a file.
    std::ofstream(Temp()) << "not a folder";
    e.Level.BonusWeights = {1, 0, 0, 0};
    e.LoadCatSurfaces();
    e.SurfEngine->DeleteSurface("cat_idle1.png");
    e.LoadCatSurfaces();
    EXPECT_NE(e.SurfEngine->FindSurface("cat_idle1.png"), -1);
    EXPECT_EQ(e.SurfEngine->FindSurface("cat_flake1.png"), -1);
    const std::string log = Log();
    const std::string missing = "The cat picture cat_flake1.png could not be loaded";
    EXPECT_NE(log.find(missing), std::string::npos);
    EXPECT_EQ(log.find(missing), log.rfind(missing)) << "reported once";
    EXPECT_NE(log.find("No CatPictures.dat"), std::string::npos);

    // With a table, the cache that cannot be written is reported; the picture is there.
    e.CatView.PictureTable = std::vector<TCatPictureInfo>{{"cat_idle1.png", 8, 6, "0000aaaa"}};
    EXPECT_EQ(LoadIdle(), 255);
    EXPECT_NE(Log().find("could not be written"), std::string::npos);
}

TEST(CatPictureTable, ReadsGoodLinesAndReportsTheOthers) {
    std::vector<std::string> faults;
    const auto table = ParseCatPictureTable(
        "# name width height stamp\n"
        "cat_idle1.png 612 456 d9afaecc\n"
        "\n"
        "cat_play1.png 640 472 9460ED3E  # upper case is fine\n"
        "cat_flake1.png 510 608\n"
        "cat_otrah1.png 0 496 cbb80d45\n"
        "cat_otrah1.png 464 49x cbb80d45\n"
        "../cat.png 10 10 cbb80d45\n"
        "cat_scared1.png 672 520 21b37b1\n"
        "cat_idle1.png 1 1 00000000\n"
        "cat_walking1.png 472 176 050fa91c extra\n",
        faults);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Name, "cat_idle1.png");
    EXPECT_EQ(table[0].Width, 612);
    EXPECT_EQ(table[0].Height, 456);
    EXPECT_EQ(table[1].Stamp, "9460ED3E");
    EXPECT_EQ(faults.size(), 7u);
    EXPECT_EQ(CatCacheFileName(table[0], "B5G6R5"), "cat_idle1.png.612x456.d9afaecc.B5G6R5");
}

}  // namespace
