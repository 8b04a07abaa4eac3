// The surface table, the pixel formats, fills, copies and the surface cache file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

namespace {

// 5-6-5 masks in 16 bits, and 8-bit red, green and blue in 32 bits.
const TPixelFormat kFormat16{16, 0xF800, 0x07E0, 0x001F};
const TPixelFormat kFormat32{32, 0xFF0000, 0xFF00, 0xFF};

// Reads the pixel at (x, y) as 2 or 4 bytes, following the engine's bit count.
uint32_t PixelAt(const TSurfEngine& e, const TSurface& s, int32_t x, int32_t y) {
    const uint8_t* p = s.Bits + static_cast<ptrdiff_t>(y) * s.Pitch + x * (e.BitCount / 8);
    if (e.BitCount == 16) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// FormatName lists the channels from the lowest shift up, with their mask widths. For example,
// 0xF800, 0x07E0, 0x001F puts blue at 0, green at 5 with 6 bits and red at 11 with 5, giving
// "B5G6R5".
TEST(SurfEngineFormat, NamesTheChannelsFromTheLowestShiftWithTheirWidths) {
    struct Case {
        TPixelFormat Format;
        const char* Name;
        int32_t RShift, GShift, BShift;
    } cases[] = {
        {kFormat16, "B5G6R5", 11, 5, 0},
        {kFormat32, "B8G8R8", 16, 8, 0},
        {{16, 0x001F, 0x07E0, 0xF800}, "R5G6B5", 0, 5, 11},
        {{16, 0x7C00, 0x03E0, 0x001F}, "B5G5R5", 10, 5, 0},
        {{32, 0xFF, 0xFF00, 0xFF0000}, "R8G8B8", 0, 8, 16},
    };
    for (const Case& c : cases) {
        TSurfEngine e;
        e.AttachDisplay(c.Format, 800, 600);
        EXPECT_EQ(e.FormatName, c.Name);
        EXPECT_EQ(e.RShift, c.RShift);
        EXPECT_EQ(e.GShift, c.GShift);
        EXPECT_EQ(e.BShift, c.BShift);
    }
}

// Packing to 5-6-5 keeps the top bits. 7 >> 3 and 3 >> 2 are 0, so (7, 3, 7) packs to 0, while 8
// >> 3 and 4 >> 2 put 1 in every field.
TEST(SurfEngineFormat, SixteenBitConversionDropsTheLowBits) {
    TSurfEngine e;
    e.AttachDisplay(kFormat16, 800, 600);
    EXPECT_EQ(e.PackPixel(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(e.PackPixel(7, 3, 7), 0u);
    EXPECT_EQ(e.PackPixel(8, 4, 8), (1u << 11) | (1u << 5) | 1u);
    EXPECT_EQ(e.PackPixel(255, 0, 0), 0xF800u);
    // Red 1 at shift 16, green 2 at 8 and blue 3 at 0 make 0x00010203.
    TSurfEngine e32;
    e32.AttachDisplay(kFormat32, 800, 600);
    // Blue, green, red and a zero byte in memory.
    EXPECT_EQ(e32.PackPixel(1, 2, 3), 0x00010203u);
}

// The results match copying each channel's top bits into its low bits. Red 200 packs to 25, and 25
// << 3 | 25 >> 2 = 206. Green 100 packs to 25, and 25 << 2 | 25 >> 4 = 101. Blue 50 packs to 6,
// and 6 << 3 | 6 >> 2 = 49.
TEST(SurfEngineFormat, UnpackingWidensFiveAndSixBitChannelsToTheFullRange) {
    TSurfEngine e;
    e.AttachDisplay(kFormat16, 800, 600);
    uint8_t r, g, b;
    e.UnpackPixel(0xFFFF, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 255, 255}));
    e.UnpackPixel(e.PackPixel(200, 100, 50), r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{206, 101, 49}));
}

// Adding an existing name appends a second entry. Lookup, size, fill and delete all act on the
// first match by index.
TEST(SurfEngineTable, DuplicateNamesActOnTheFirstOnly) {
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    ASSERT_TRUE(e.AddEmptySurface("a", 4, 4));
    ASSERT_TRUE(e.AddEmptySurface("b", 1, 1));
    ASSERT_TRUE(e.AddEmptySurface("a", 8, 2));
    EXPECT_EQ(e.FindSurface("a"), 0);
    EXPECT_EQ(e.GetSurfaceSize("a"), (TPoint{4, 4}));
    // Writes 0x11 into every byte of the first "a" only; the second "a", at index 2, stays black.
    e.FillSurface("a", 0x11);
    EXPECT_EQ(PixelAt(e, e.Surfaces[0], 3, 3), 0x11111111u);
    EXPECT_EQ(PixelAt(e, e.Surfaces[2], 0, 0), 0u);
    // Removes index 0 only; the later entries move down one place.
    e.DeleteSurface("a");
    ASSERT_EQ(e.Surfaces.size(), 2u);
    // The rest moved down in order; the second "a" is now the one found.
    EXPECT_EQ(e.Surfaces[0].Name, "b");
    EXPECT_EQ(e.GetSurfaceSize("a"), (TPoint{8, 2}));
    EXPECT_EQ(e.FindSurface("A"), -1);  // names are compared exactly
    // An unknown name gives size {0, 0}, and delete and fill do nothing.
    EXPECT_EQ(e.GetSurfaceSize("none"), (TPoint{0, 0}));
    e.DeleteSurface("none");
    e.FillSurface("none", 1);
    EXPECT_EQ(e.Surfaces.size(), 2u);
}

// Bits must keep its address while the table grows by 100 entries and loses an earlier one. The
// pixel memory must not move with the table's entries.
TEST(SurfEngineTable, PixelMemoryStaysWhereItIsWhileTheTableChanges) {
    TSurfEngine e;
    e.AttachDisplay(kFormat16, 800, 600);
    ASSERT_TRUE(e.AddEmptySurface("first", 2, 2));
    ASSERT_TRUE(e.AddEmptySurface("kept", 3, 3));
    uint8_t* bits = e.GetSurface("kept")->Bits;
    for (int i = 0; i < 100; ++i) e.AddEmptySurface("more" + std::to_string(i), 1, 1);
    e.DeleteSurface("first");
    EXPECT_EQ(e.GetSurface("kept")->Bits, bits);
    // 3 pixels × 2 bytes, with no row padding.
    EXPECT_EQ(e.GetSurface("kept")->Pitch, 6);
}

TEST(SurfEngineTable, BlankSurfacesAreBlackWithoutAlphaAndRefuseImpossibleSizes) {
    TSurfEngine e;
    // With no format attached yet, adding a surface fails.
    EXPECT_FALSE(e.AddEmptySurface("no format yet", 4, 4));
    e.AttachDisplay(kFormat32, 800, 600);
    ASSERT_TRUE(e.AddEmptySurface("s", 5, 3));
    const TSurface& s = e.Surfaces[0];
    // An AlphaWidth of -1 together with a null Alpha marks a surface without an alpha plane.
    EXPECT_EQ(s.AlphaWidth, -1);
    EXPECT_FALSE(s.Alpha);
    EXPECT_TRUE(s.FileName.empty());
    // 5 pixels × 4 bytes.
    EXPECT_EQ(s.Pitch, 20);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(e, s, x, y), 0u);
    // Zero or negative sides and both large squares are refused, and a refused call adds no entry.
    for (TPoint size : {TPoint{0, 5}, TPoint{5, -1}, TPoint{100000, 100000}, TPoint{16384, 16384}})
        EXPECT_FALSE(e.AddEmptySurface("bad", size.X, size.Y)) << size.X << "x" << size.Y;
    EXPECT_EQ(e.Surfaces.size(), 1u);
}

TEST(SurfEngineTable, AlphaChannelIsAddedOnlyWhereThereIsNone) {
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    e.AddEmptySurface("s", 3, 2);
    // Gives a Width × Height plane holding 77. The second call below finds a plane already there
    // and leaves it as it is.
    e.AddAlphaChannel("s", 77);
    TSurface& s = e.Surfaces[0];
    ASSERT_TRUE(s.Alpha);
    EXPECT_EQ(s.AlphaWidth, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Alpha[i], 77);
    e.AddAlphaChannel("s", 1);
    EXPECT_EQ(s.Alpha[5], 77);
}

// Which pixels FillRect touches on a 10 x 6 surface.
TEST(SurfEngineFill, FillRectClampsAndStopsOneShortPastTheEdge) {
    // Filled is the exclusive rectangle FillRect is expected to touch.
    struct Case {
        TRect Rect;
        TRect Filled;  // exclusive; empty when nothing is filled
    } cases[] = {
        {{2, 1, 5, 3}, {2, 1, 5, 3}},
        {{-3, -2, 4, 2}, {0, 0, 4, 2}},
        {{0, 0, 10, 6}, {0, 0, 10, 6}},  // reaching the edge exactly fills to it
        {{7, 4, 11, 7}, {7, 4, 9, 5}},   // past the edge: one column and one row short
        {{0, 0, 500, 500}, {0, 0, 9, 5}},
        {{5, 2, 5, 4}, {}},    // empty
        {{6, 3, 2, 1}, {}},    // inverted
        {{12, 0, 20, 6}, {}},  // wholly right of the surface
    };
    // Each case uses a fresh 10 x 6 16-bit surface, where the fill byte 0xAB shows as 0xABAB.
    // Negative sides clamp to 0. A right or bottom past the edge is cut to Width - 1 or Height -
    // 1, so {7, 4, 11, 7} fills columns 7 .. 8 of row 4 only.
    for (const Case& c : cases) {
        TSurfEngine e;
        e.AttachDisplay(kFormat16, 800, 600);
        e.AddEmptySurface("s", 10, 6);
        e.FillRect("s", 0xAB, c.Rect);
        const TSurface& s = e.Surfaces[0];
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                bool inside = x >= c.Filled.Left && x < c.Filled.Right && y >= c.Filled.Top &&
                              y < c.Filled.Bottom;
                EXPECT_EQ(PixelAt(e, s, x, y), inside ? 0xABABu : 0u)
                    << "rect " << c.Rect.Left << "," << c.Rect.Top << "," << c.Rect.Right << ","
                    << c.Rect.Bottom << " pixel " << x << "," << y;
            }
    }
}

TEST(SurfEngineCopy, CopyToAPointIsCutToBothSurfaces) {
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    e.AddEmptySurface("src", 4, 3);
    e.AddEmptySurface("dst", 6, 5);
    TSurface* src = e.GetSurface("src");
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            // The row goes in the second byte and column + 1 in the first, so each source pixel is
            // distinct and nonzero.
            uint32_t v = 0x100u * y + x + 1;
            std::memcpy(src->Bits + y * src->Pitch + x * 4, &v, 4);
        }
    // Placing the 4 x 3 source at (-1, 3) cuts source column 0 on the left and source row 2 below
    // the 5-row destination.
    e.CopyRect("src", "dst", TRect{0, 0, 4, 3}, TPoint{-1, 3});
    const TSurface& dst = *e.GetSurface("dst");
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            uint32_t want = 0;
            // Destination (x, y) holds source (x + 1, y - 3).
            if (x <= 2 && y >= 3) want = 0x100u * (y - 3) + (x + 1) + 1;
            EXPECT_EQ(PixelAt(e, dst, x, y), want) << x << "," << y;
        }
    // Same place: a rectangle leaving either surface is skipped whole.
    e.CopyRect("src", "dst", TRect{0, 0, 5, 1});
    EXPECT_EQ(PixelAt(e, dst, 0, 0), 0u);
    // Right and bottom are exclusive here, so only columns 1 .. 2 of row 1 are copied. 0x102 is
    // source row 1, column 1.
    e.CopyRect("src", "dst", TRect{1, 1, 3, 2});
    EXPECT_EQ(PixelAt(e, dst, 1, 1), 0x102u);
    EXPECT_EQ(PixelAt(e, dst, 3, 1), 0u);
}

// Fixture with a 16-bit 3 x 2 surface "pic" that has an alpha plane; Paint sets all 6 alpha bytes
// and all 12 pixel bytes.
class SurfaceCacheFile : public ::testing::Test {
  protected:
    void SetUp() override {
        e_.AttachDisplay(kFormat16, 800, 600);
        e_.AddEmptySurface("pic", 3, 2);
        e_.AddAlphaChannel("pic", 0);
    }
    std::string File(const std::string& name) const { return scratch_.File(name); }
    void Paint(uint8_t alpha, uint8_t pixels) {
        TSurface& s = *e_.GetSurface("pic");
        std::memset(s.Alpha.get(), alpha, 6);
        std::memset(s.Bits, pixels, static_cast<size_t>(s.Pitch) * 2);
    }
    TScratchFolder scratch_;
    TSurfEngine e_;
};

// The file has no header: 6 alpha bytes, then 12 pixel bytes. So byte 1 is alpha 40 and byte 6 is
// the first pixel byte, 100.
TEST_F(SurfaceCacheFile, HoldsTheAlphaPlaneThenThePixelsAndReadsBackExactly) {
    TSurface& s = *e_.GetSurface("pic");
    for (int i = 0; i < 6; ++i) s.Alpha[i] = static_cast<uint8_t>(i * 40);
    for (int i = 0; i < 12; ++i) s.Bits[i] = static_cast<uint8_t>(100 + i);
    e_.SaveSurfaceToFile("pic", File("pic.B5G6R5"));
    std::ifstream in(File("pic.B5G6R5"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 6u + 12u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 40);
    EXPECT_EQ(static_cast<uint8_t>(bytes[6]), 100);

    // Clears both planes, so the load must bring every byte back.
    Paint(0, 0);
    e_.LoadSurfaceFromFile("pic", File("pic.B5G6R5"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Alpha[i], i * 40);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Bits[i], 100 + i);
}

// A missing file, or one of 17 or 19 bytes instead of the 18 this surface needs, leaves both
// planes at 9.
TEST_F(SurfaceCacheFile, MissingOrMismatchedFilesLeaveTheSurfaceAlone) {
    Paint(9, 9);
    e_.LoadSurfaceFromFile("pic", File("missing"));
    std::ofstream(File("short"), std::ios::binary) << std::string(17, '\x01');
    e_.LoadSurfaceFromFile("pic", File("short"));
    std::ofstream(File("long"), std::ios::binary) << std::string(19, '\x01');
    e_.LoadSurfaceFromFile("pic", File("long"));
    const TSurface& s = *e_.GetSurface("pic");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Alpha[i], 9);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Bits[i], 9);
    // Without an alpha plane there is nothing to save or load into; no file, no crash.
    e_.AddEmptySurface("plain", 2, 2);
    e_.SaveSurfaceToFile("plain", File("plain"));
    EXPECT_FALSE(std::filesystem::exists(File("plain")));
    std::ofstream(File("plain"), std::ios::binary) << std::string(4 + 8, '\x01');
    e_.LoadSurfaceFromFile("plain", File("plain"));
    EXPECT_EQ(PixelAt(e_, *e_.GetSurface("plain"), 1, 1), 0u);
    // A folder that does not exist: silently nothing.
    e_.SaveSurfaceToFile("pic", File("no/such/folder/pic"));
}

}  // namespace
