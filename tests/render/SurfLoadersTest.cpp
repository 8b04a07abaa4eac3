// Pictures into surfaces: PNG and JPEG from the archive and from files, bad pictures, and the
// rebuild of every surface after a display change.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "PictureBytes.h"
#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

namespace {

const TPixelFormat kFormat16{16, 0xF800, 0x07E0, 0x001F};
const TPixelFormat kFormat32{32, 0xFF0000, 0xFF00, 0xFF};
// The loops below run each case in both formats.
const TPixelFormat kFormats[] = {kFormat16, kFormat32};

// Reads 2 or 4 bytes into the low bytes of a zeroed word.
uint32_t PixelAt(const TSurfEngine& e, const TSurface& s, int32_t x, int32_t y) {
    const uint8_t* p = s.Bits + static_cast<ptrdiff_t>(y) * s.Pitch + x * (e.BitCount / 8);
    uint32_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(e.BitCount / 8));
    return v;
}

// Fixture with a new archive file in a scratch folder. WriteFile puts loose files beside it, and
// AddEntry stores bytes as archive entries.
class SurfLoaders : public ::testing::Test {
  protected:
    // CreateNew gives every test an empty archive.
    void SetUp() override { folder_ = TFileFolder::CreateNew((dir_ / "game.zxc").string()); }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    void AddEntry(const std::string& name, const std::vector<uint8_t>& bytes) {
        folder_->AddFile(name, 0,
                         TMemoryStream(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                        bytes.size())));
    }
    // The message of the KovException the call raises, or "" when it raises none.
    template <class F>
    static std::string Raised(F&& call) {
        try {
            call();
        } catch (const KovException& e) {
            return e.what();
        }
        return "";
    }

    // scratch_ is declared before dir_ so that it already exists when dir_'s initializer calls
    // Path(), since members are built in declaration order.
    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
    std::unique_ptr<TFileFolder> folder_;
};

// Every pixel of the surface is the picture's colour in the display format, and the alpha plane
// the picture's alpha (or none).
void ExpectPicture(const TSurfEngine& e, const std::string& name, const TTestPicture& p, bool alpha,
                   bool grey = false) {
    // Size, unpadded pitch and the presence of an alpha plane are asserted before any pixel, so
    // the loop never reads outside the surface.
    const TSurface* s = e.GetSurface(name);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Width, p.Width);
    ASSERT_EQ(s->Height, p.Height);
    EXPECT_EQ(s->Pitch, p.Width * e.BitCount / 8);
    EXPECT_EQ(s->AlphaWidth, alpha ? p.Width : -1);
    ASSERT_EQ(static_cast<bool>(s->Alpha), alpha);
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            const uint8_t* c = p.At(x, y);
            // For a grey picture the expected colour uses the pattern's first byte for red, green
            // and blue.
            uint32_t want = grey ? e.PackPixel(c[0], c[0], c[0]) : e.PackPixel(c[0], c[1], c[2]);
            ASSERT_EQ(PixelAt(e, *s, x, y), want) << name << " " << x << "," << y;
            if (alpha) {
                // The alpha plane is row-major with one byte per pixel and AlphaWidth equal to
                // Width.
                ASSERT_EQ(s->Alpha[y * p.Width + x], c[3]) << x << "," << y;
            }
        }
}

// Every PNG colour type, 16-bit samples and interlacing must land exactly on the 8-bit pattern in
// both display formats.
TEST_F(SurfLoaders, PngPixelsOfEveryKindArriveExactlyInBothModes) {
    const TTestPicture pattern = TestPattern(13, 9);
    struct Case {
        const char* Name;
        // As the cases use them, the options are colour type, bit depth, interlacing, and whether
        // a transparency chunk is written.
        TPngOptions Options;
        bool Alpha, Grey;
    } cases[] = {
        {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, true, false},
        {"rgb", {PNG_COLOR_TYPE_RGB, 8, false, false}, false, false},
        {"rgba16", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false}, true, false},
        {"interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false}, true, false},
        {"grey", {PNG_COLOR_TYPE_GRAY, 8, false, false}, false, true},
        {"greyalpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false}, true, true},
        {"palette", {PNG_COLOR_TYPE_PALETTE, 8, false, false}, false, false},
    };
    for (const TPixelFormat& format : kFormats)
        for (const Case& c : cases) {
            TSurfEngine e;
            e.AttachDisplay(format, 800, 600);
            std::string file = WriteFile(std::string(c.Name) + ".png", MakePng(pattern, c.Options));
            ASSERT_TRUE(e.LoadPNGFromFile(c.Name, file)) << c.Name;
            ExpectPicture(e, c.Name, pattern, c.Alpha, c.Grey);
            // A file load records the path it was given.
            EXPECT_EQ(e.GetSurface(c.Name)->FileName, file);
        }
}

TEST_F(SurfLoaders, ArchivePngWithoutAlphaGetsAnOpaquePlaneAndTheSameFileGetsNone) {
    TTestPicture opaque = TestPattern(6, 4);
    // Every fourth byte is alpha; setting it to 255 makes the pattern match an opaque plane.
    for (size_t i = 3; i < opaque.Rgba.size(); i += 4) opaque.Rgba[i] = 255;
    std::vector<uint8_t> png = MakePng(opaque, {PNG_COLOR_TYPE_RGB, 8, false, false});
    AddEntry("Plain.png", png);
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    // The lookup "plain.PNG" finds the entry "Plain.png", so archive names match regardless of
    // case. FileName keeps the name as it was asked for.
    e.LoadPNGFromFolder(folder_.get(), "from archive", "plain.PNG");
    ASSERT_TRUE(e.LoadPNGFromFile("from file", WriteFile("Plain.png", png)));
    // From the archive an RGB PNG still gets an alpha plane, all 255; from a file it gets none.
    ExpectPicture(e, "from archive", opaque, true);
    ExpectPicture(e, "from file", opaque, false);
    EXPECT_EQ(e.GetSurface("from archive")->FileName, "plain.PNG");
    // An entry that is not there, or is no PNG, adds nothing and raises nothing.
    AddEntry("Text.png", {'h', 'e', 'l', 'l', 'o'});
    e.LoadPNGFromFolder(folder_.get(), "absent", "Absent.png");
    e.LoadPNGFromFolder(folder_.get(), "text", "Text.png");
    e.LoadPNGFromFolder(nullptr, "no archive", "Plain.png");
    // From a file, a non-PNG returns false instead of raising.
    EXPECT_FALSE(e.LoadPNGFromFile("text file", WriteFile("Text.png", {'h', 'i'})));
    EXPECT_EQ(e.Surfaces.size(), 2u);
}

// A tRNS chunk in a palette or RGB picture yields an alpha plane, as a real alpha channel would.
TEST_F(SurfLoaders, TransparencyChunkCountsAsAlpha) {
    TTestPicture p = TestPattern(4, 3);
    std::vector<uint8_t> palette = MakePng(p, {PNG_COLOR_TYPE_PALETTE, 8, false, true});
    std::vector<uint8_t> rgb = MakePng(p, {PNG_COLOR_TYPE_RGB, 8, false, true});
    TSurfEngine e;
    e.AttachDisplay(kFormat16, 800, 600);
    ASSERT_TRUE(e.LoadPNGFromFile("palette", WriteFile("palette.png", palette)));
    ASSERT_TRUE(e.LoadPNGFromFile("rgb", WriteFile("rgb.png", rgb)));
    for (const char* name : {"palette", "rgb"}) {
        const TSurface& s = *e.GetSurface(name);
        ASSERT_TRUE(s.Alpha) << name;
        // Only the first pixel has the clear palette entry or colour.
        EXPECT_EQ(s.Alpha[0], 0) << name;
        for (int i = 1; i < 12; ++i) EXPECT_EQ(s.Alpha[i], 255) << name << " " << i;
    }
}

// An archive JPEG loads whether or not it is enciphered with LevelKey. Loading leaves the entry's
// stored bytes as they were.
TEST_F(SurfLoaders, EncipheredJpegEntryLoadsAndTheArchiveKeepsItsBytes) {
    TTestPicture flat{16, 8, {}};
    // A flat colour keeps JPEG loss small at every pixel.
    for (int i = 0; i < 16 * 8; ++i) flat.Rgba.insert(flat.Rgba.end(), {200, 120, 40, 255});
    std::vector<uint8_t> jpeg = MakeJpeg(flat);
    TMemoryStream source(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    TMemoryStream enciphered;
    CryptStream(source, enciphered, LevelKey());
    // A JPEG starts with 0xFF, so this confirms the enciphered entry does not begin like one.
    ASSERT_NE(enciphered.Memory()[0], 0xFF);
    std::string cipherBytes(enciphered.View());
    folder_->AddFile("Scene.jpg", 0, enciphered);
    AddEntry("Open.jpg", jpeg);

    for (const TPixelFormat& format : kFormats) {
        TSurfEngine e;
        e.AttachDisplay(format, 800, 600);
        e.LoadJPGFromFolder(folder_.get(), "scene", "Scene.jpg");
        e.LoadJPGFromFolder(folder_.get(), "open", "Open.jpg");
        for (const char* name : {"scene", "open"}) {
            const TSurface* s = e.GetSurface(name);
            ASSERT_TRUE(s) << name;
            EXPECT_EQ(s->AlphaWidth, -1);
            EXPECT_FALSE(s->Alpha);
            EXPECT_EQ(s->Width, 16);
            EXPECT_EQ(s->Height, 8);
            uint8_t r, g, b;
            e.UnpackPixel(PixelAt(e, *s, 5, 3), r, g, b);
            // The tolerance of 9 allows for JPEG loss and, in the 16-bit run, the dropped low
            // bits.
            EXPECT_NEAR(r, 200, 9);
            EXPECT_NEAR(g, 120, 9);
            EXPECT_NEAR(b, 40, 9);
        }
        EXPECT_EQ(e.GetSurface("scene")->FileName, "Scene.jpg");
    }
    EXPECT_EQ(folder_->Fetch("Scene.jpg")->View(), cipherBytes);
    // A file is never deciphered: an enciphered JPEG file is simply no JPEG.
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    std::vector<uint8_t> cipherFile(cipherBytes.begin(), cipherBytes.end());
    // The same enciphered bytes from a file give false and add no surface.
    EXPECT_FALSE(e.LoadJPGFromFile("scene", WriteFile("Scene.jpg", cipherFile)));
    EXPECT_TRUE(e.Surfaces.empty());
}

TEST_F(SurfLoaders, JpegEntryNeitherValidNorEncipheredRaisesAndAddsNothing) {
    // 300 bytes of 0x5A are not a JPEG and do not decipher to one, so the folder loader raises
    // with the entry name and adds nothing.
    AddEntry("Noise.jpg", std::vector<uint8_t>(300, 0x5A));
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    std::string message = Raised([&] { e.LoadJPGFromFolder(folder_.get(), "n", "Noise.jpg"); });
    EXPECT_EQ(message,
              "Exception Error in TSurfEngine.LoadJPGFromFolder. Noise.jpg: neither a JPEG "
              "picture nor an enciphered one");
    EXPECT_TRUE(e.Surfaces.empty());
}

// A PNG signature and an IHDR chunk claiming the size, then no picture data.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    // The eight-byte PNG signature.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends v big-endian, high byte first.
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    // Writes a PNG chunk: data length, four-letter type, data, then the CRC-32 of the type and
    // data.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(static_cast<uint32_t>(data.size()));
        size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<uint32_t>(
            crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    // Bit depth 8 and colour type 6 (RGBA), then default compression, default filter and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    // An empty IDAT gives the decoder no compressed pixel data.
    chunk("IDAT", {});
    chunk("IEND", {});
    return out;
}

// The JPEG with the size in its frame header replaced.
std::vector<uint8_t> JpegClaiming(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
    // Finds the first baseline frame marker 0xFF 0xC0. After the marker come a two-byte length and
    // a one-byte precision, so the height sits at +5 .. +6 and the width at +7 .. +8, both
    // big-endian. The bound i + 8 < size keeps every write inside the buffer.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    // Without such a marker the bytes come back unchanged.
    return jpeg;
}

// Each bad picture, from a file and from the archive, must raise a message that names the method
// and source and gives a reason after that lead. It must also leave the table empty.
TEST_F(SurfLoaders, BadPicturesGiveAClearErrorAndNoSurface) {
    const TTestPicture p = TestPattern(40, 30);
    const std::vector<uint8_t> png = MakePng(p);
    const std::vector<uint8_t> jpeg = MakeJpeg(p);
    std::vector<uint8_t> pngCorrupt = png;
    // Flips a byte halfway into the file. An empty Reason, as for this case, accepts any message
    // text.
    pngCorrupt[pngCorrupt.size() / 2] ^= 0x55;  // inside the picture data: its checksum fails
    std::vector<uint8_t> jpegCorrupt = jpeg;
    // 0xFF 0xD9 is the JPEG end-of-image marker.
    jpegCorrupt[jpeg.size() * 2 / 3] = 0xFF;  // an end marker in the middle of the scan
    jpegCorrupt[jpeg.size() * 2 / 3 + 1] = 0xD9;
    struct Case {
        const char* Name;
        bool Png;
        std::vector<uint8_t> Bytes;
        const char* Reason;  // part of the message
    } cases[] = {
        {"truncated.png", true, std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2),
         "truncated"},
        {"corrupt.png", true, pngCorrupt, ""},
        {"empty.png", true, PngHeaderOnly(0, 0), "zero"},
        {"huge.png", true, PngHeaderOnly(100000, 100000), "exceeds user limit"},
        {"many.png", true, PngHeaderOnly(16384, 16384), "too large"},
        {"truncated.jpg", false, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
         "Premature end"},
        {"corrupt.jpg", false, jpegCorrupt, "Corrupt JPEG data"},
        {"empty.jpg", false, JpegClaiming(jpeg, 0, 0), ""},
        {"huge.jpg", false, JpegClaiming(jpeg, 60000, 60000), "60000x60000"},
    };
    // A fresh engine for each case; the files share the scratch folder under distinct names.
    for (const Case& c : cases) {
        TSurfEngine e;
        e.AttachDisplay(kFormat32, 800, 600);
        std::string file = WriteFile(c.Name, c.Bytes);
        std::string message = Raised(
            [&] { c.Png ? e.LoadPNGFromFile("pic", file) : e.LoadJPGFromFile("pic", file); });
        std::string lead = std::string("Exception Error in TSurfEngine.") +
                           (c.Png ? "LoadPNGFromFile. " : "LoadJPGFromFile. ") + file + ": ";
        // rfind(lead, 0) can only match at position 0, so this requires the message to start with
        // the lead.
        EXPECT_EQ(message.rfind(lead, 0), 0u) << c.Name << ": " << message;
        EXPECT_NE(message.find(c.Reason), std::string::npos) << c.Name << ": " << message;
        EXPECT_GT(message.size(), lead.size()) << c.Name;
        EXPECT_TRUE(e.Surfaces.empty()) << c.Name;
        // The same from the archive.
        AddEntry(c.Name, c.Bytes);
        message = Raised([&] {
            c.Png ? e.LoadPNGFromFolder(folder_.get(), "pic", c.Name)
                  : e.LoadJPGFromFolder(folder_.get(), "pic", c.Name);
        });
        EXPECT_NE(message.find(c.Name), std::string::npos) << message;
        EXPECT_TRUE(e.Surfaces.empty()) << c.Name;
    }
    // A missing file raises "cannot be opened", unlike a readable non-PNG file, which only returns
    // false.
    TSurfEngine e;
    e.AttachDisplay(kFormat32, 800, 600);
    std::string message = Raised([&] { e.LoadPNGFromFile("pic", (dir_ / "absent.png").string()); });
    EXPECT_NE(message.find("absent.png: cannot be opened"), std::string::npos) << message;
}

// Builds a six-entry table: a blank "MemoryBufer", the archive pictures Stack.png, Scene.jpg and
// Bar.png, the loose Logo.png, and "Gone.png", whose FileName points nowhere.
class RestoreSurfaces : public SurfLoaders {
  protected:
    // A table as the game has it: a blank frame surface, archive pictures, a loose picture and
    // one whose source has gone, all dropped for a display change.
    void Build(TSurfEngine& e) {
        e.AttachDisplay(kFormat32, 800, 600);
        ASSERT_TRUE(e.AddEmptySurface("MemoryBufer", 8, 6));
        e.LoadPNGFromFolder(folder_.get(), "Stack.png", "Stack.png");
        e.LoadJPGFromFolder(folder_.get(), "Scene.jpg", "Scene.jpg");
        ASSERT_TRUE(e.LoadPNGFromFile("logo.png", (dir_ / "Logo.png").string()));
        // Replaces the full path with the bare name, which restore is given together with the
        // folder.
        e.Surfaces.back().FileName = "Logo.png";  // as the game folder's loader keeps it
        e.LoadPNGFromFolder(folder_.get(), "Bar.png", "Bar.png");
        // A blank surface whose FileName is neither an archive entry nor a file.
        ASSERT_TRUE(e.AddEmptySurface("Gone.png", 2, 2));
        e.Surfaces.back().FileName = "Gone.png";
        ASSERT_EQ(e.Surfaces.size(), 6u);
    }
    // Gone.png and NotThere.png are written nowhere.
    void SetUp() override {
        SurfLoaders::SetUp();
        stack_ = TestPattern(5, 4);
        logo_ = TestPattern(3, 7);
        AddEntry("Stack.png", MakePng(stack_));
        AddEntry("Scene.jpg", MakeJpeg(TestPattern(9, 9)));
        AddEntry("Bar.png", MakePng(TestPattern(2, 2)));
        WriteFile("Logo.png", MakePng(logo_));
    }
    TTestPicture stack_, logo_;
};

// After release and a switch to 16 bits, RestoreSurfaces loads the listed names first and skips
// NotThere.png. It places them at the front, then rebuilds the rest in table order. Blank surfaces
// keep their size, and Gone.png is dropped.
TEST_F(RestoreSurfaces, RebuildsTheNamedPicturesFirstThenTheTableFromTheFront) {
    TSurfEngine e;
    Build(e);
    e.ReleaseSurfaces();
    e.AttachDisplay(kFormat16, 800, 600);
    std::vector<int32_t> progress;
    e.Progress = [&](int32_t p) { progress.push_back(p); };
    // The list mixes spaces and a tab between names, and the folder argument ends in "/".
    e.RestoreSurfaces(folder_.get(), dir_.string() + "/", "Bar.png \t NotThere.png");

    std::vector<std::string> order;
    for (const TSurface& s : e.Surfaces) order.push_back(s.Name);
    // Bar.png moves from index 4 to the front, and Gone.png is no longer in the table.
    EXPECT_EQ(order, (std::vector<std::string>{"Bar.png", "MemoryBufer", "Stack.png", "Scene.jpg",
                                               "logo.png"}));
    for (const TSurface& s : e.Surfaces) {
        EXPECT_TRUE(s.Bits) << s.Name;
        // Every rebuilt surface uses the new 2-byte format with unpadded rows.
        EXPECT_EQ(s.Pitch, s.Width * 2) << s.Name;
    }
    ExpectPicture(e, "Stack.png", stack_, true);
    ExpectPicture(e, "logo.png", logo_, true);
    EXPECT_EQ(e.GetSurface("logo.png")->FileName, "Logo.png");
    EXPECT_EQ(e.GetSurfaceSize("MemoryBufer"), (TPoint{8, 6}));
    // Six entries (the high index 5, steps of 0): progress after each entry past the first.
    EXPECT_EQ(progress, (std::vector<int32_t>{20, 40, 60, 80}));
}

TEST_F(RestoreSurfaces, StopsAtAFrontEntryThatStillHasItsPixels) {
    TSurfEngine e;
    Build(e);
    e.ReleaseSurfaces();
    e.AttachDisplay(kFormat16, 800, 600);
    // The first entry got its pixels back some other way: nothing else is touched.
    TSurface& first = e.Surfaces.front();
    // Gives the first entry new pixels in the 16-bit format through its Surface, Pitch and Bits
    // fields.
    ASSERT_TRUE(e.CreateSurface(first.Width, first.Height, first.Surface, first.Pitch, first.Bits));
    // Finding pixels at the front, restore loads nothing and drops nothing, and the other five
    // entries stay without pixels.
    e.RestoreSurfaces(folder_.get(), dir_.string() + "/", "");
    ASSERT_EQ(e.Surfaces.size(), 6u);
    EXPECT_EQ(e.Surfaces[0].Name, "MemoryBufer");
    for (size_t i = 1; i < e.Surfaces.size(); ++i) EXPECT_FALSE(e.Surfaces[i].Bits);
}

}  // namespace
