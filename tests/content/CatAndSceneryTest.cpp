// The cat's strips agree with the mood effects that play them, and the scenery the levels name is
// there in the sizes the play window needs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cat/CatPictures.h"
#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "scenery/Scenery.h"
#include "support/Files.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(ZV_TEST_DATA_DIR) / ".." / "..";

std::string ReadText(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

std::string Match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return "";
    return m[1].str();
}

struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

uint32_t BigEndian(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The size in a PNG's header or a baseline JPEG's frame header.
Size PictureSize(std::string_view view) {
    std::string b(view);
    if (b.size() > 24 && b.compare(1, 3, "PNG") == 0)
        return {static_cast<int>(BigEndian(b, 16, 4)), static_cast<int>(BigEndian(b, 20, 4))};
    for (size_t i = 2; i + 9 < b.size();) {
        if (static_cast<uint8_t>(b[i]) != 0xFF) return {};
        uint8_t marker = static_cast<uint8_t>(b[i + 1]);
        if (marker == 0xC0 || marker == 0xC2)
            return {static_cast<int>(BigEndian(b, i + 7, 2)),
                    static_cast<int>(BigEndian(b, i + 5, 2))};
        i += 2 + BigEndian(b, i + 2, 2);
    }
    return {};
}

class Scenery : public ::testing::Test {
  protected:
    void SetUp() override {
        // The build always packs it: without it the test fails, never passes unseen.
        ASSERT_TRUE(std::filesystem::exists(ZV_GAME_ARCHIVE))
            << "no packed archive " << ZV_GAME_ARCHIVE;
        archive_ = std::make_unique<TFileFolder>(ZV_GAME_ARCHIVE);
    }

    Size SizeOf(const std::string& entry) {
        TMemoryStream* s = archive_->Fetch(entry);
        return s ? PictureSize(s->View()) : Size{};
    }

    std::unique_ptr<TFileFolder> archive_;
};

TEST(CatStrips, EveryMoodEffectPlaysItsStripFrameForFrameAndPutsTheCatOnOneSpot) {
    std::map<std::string, std::string> effects;  // strip name -> effect file text
    for (const auto& e : std::filesystem::directory_iterator(kRoot / "content/archive/effects")) {
        std::string text = ReadText(e.path());
        std::string resource = Match(text, "<Resource>\\s*(cat_[^<\\s]*)\\s*</Resource>");
        if (!resource.empty()) effects[resource] = text;
    }
    ASSERT_EQ(effects.size(), zv::cat::CatStrips().size());
    for (const zv::cat::Strip& s : zv::cat::CatStrips()) {
        SCOPED_TRACE(s.Name);
        ASSERT_TRUE(effects.count(s.Name));
        const std::string& text = effects[s.Name];
        EXPECT_EQ(Match(text, "<FrameCount>(\\d+)</FrameCount>"), std::to_string(s.FrameCount));
        EXPECT_EQ(Match(text, "Name=\"PerLine\".*Position\">\\((\\d+)\\)"),
                  std::to_string(s.FramePerLine));
        EXPECT_EQ(Match(text, "Name=\"Seat\".*Position\">\\(([-\\d]+, [-\\d]+)\\)"),
                  std::to_string(s.OffsetX()) + ", " + std::to_string(s.OffsetY()));
        // The frames run over the whole play: the last frame is reached as it ends.
        std::ostringstream seconds;
        seconds << s.Seconds;
        EXPECT_EQ(Match(text, "Path \\(-0\\.49\\) \"([\\d.]+)\" \\(" +
                                  std::to_string(s.FrameCount - 1) + "\\.49\\)"),
                  seconds.str());
        // Walking loops for as long as the mood lasts. Idle loops its strip but ends after whole
        // loops a little longer than an offer of magic lasts (30 s), so that the cat, back in its
        // idle mood, thinks of a new magic. A reaction ends by itself, and the game switches back
        // half a second before its end.
        std::string lifetime = Match(text, "Lifetime=\"([\\d.]+)\"");
        if (s.Name == "cat_idle1.png") {
            ASSERT_FALSE(lifetime.empty());
            double loops = std::stod(lifetime) / s.Seconds;
            EXPECT_NEAR(loops, std::round(loops), 1e-9);
            EXPECT_GT(std::stod(lifetime), 30.0);
            EXPECT_LT(std::stod(lifetime), 40.0);
        } else {
            EXPECT_EQ(lifetime, s.Loops ? "" : seconds.str());
        }
        EXPECT_EQ(text.find("Ending Loop;") != std::string::npos, s.Loops);
        if (!s.Loops) {
            EXPECT_GT(s.Seconds, 1.5);
        }
    }
}

TEST_F(Scenery, TheCatsPicturesHaveTheSizesTheirFramesNeed) {
    for (const zv::cat::Strip& s : zv::cat::CatStrips())
        EXPECT_EQ(SizeOf(s.Name), (Size{s.Width(), s.Height()})) << s.Name;
    // The bubble is about 85 x 90 (the area a click reaches); a thought, centred at (41, 28) of
    // it, stays inside the cloud.
    Size bubble = SizeOf("CatMind.png");
    EXPECT_NEAR(bubble.w, 85, 2);
    EXPECT_NEAR(bubble.h, 90, 2);
    for (const std::string& name : zv::cat::CatMindNames()) {
        if (name == "CatMind.png") continue;
        Size t = SizeOf(name);
        EXPECT_GT(t.w, 20) << name;
        EXPECT_LE(t.w, 56) << name;
        EXPECT_LE(t.h, 50) << name;
    }
}

TEST_F(Scenery, TheCatPictureTableGivesEachPackedStripsSizeAndStamp) {
    // The game names its raw caches of the strips by this table: a stale line would let a
    // changed picture read an old cache.
    TMemoryStream* table = archive_->Fetch(zv::cat::kCatPictureTable);
    ASSERT_NE(table, nullptr);
    std::map<std::string, std::string> lines;
    std::istringstream in{std::string(table->View())};
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines[line.substr(0, line.find(' '))] = line;
    ASSERT_EQ(lines.size(), zv::cat::CatStrips().size());
    for (const zv::cat::Strip& s : zv::cat::CatStrips()) {
        TMemoryStream* png = archive_->Fetch(s.Name);
        ASSERT_NE(png, nullptr) << s.Name;
        const Size size = PictureSize(png->View());
        char stamp[9];
        std::snprintf(stamp, sizeof stamp, "%08lx",
                      crc32(0L, png->Memory(), static_cast<uInt>(png->Size())) & 0xFFFFFFFFUL);
        EXPECT_EQ(lines[s.Name], s.Name + " " + std::to_string(size.w) + " " +
                                     std::to_string(size.h) + " " + stamp);
    }
}

TEST_F(Scenery, EveryLevelsBackPictureFillsThePlayWindowAndItsBlocksAreThere) {
    int levels = 0;
    for (int32_t i = 0; i < archive_->Count(); ++i) {
        std::string name = archive_->EntryName(i);
        if (!name.starts_with("Level") || !name.ends_with(".xml")) continue;
        TMemoryStream* stream = archive_->Fetch(name);
        TMemoryStream copy(stream->View()), plain;
        CryptStream(copy, plain, LevelKey());
        std::string text(plain.View());
        SCOPED_TRACE(name);
        ++levels;
        std::string back = Match(text, "<BackPicture[^>]*>\\s*([^<\\s]+)\\s*<");
        std::string at = Match(text, "<BackPicture x=\"(\\d+)\"");
        int x = at.empty() ? 0 : std::stoi(at);
        Size size = SizeOf(back);
        EXPECT_EQ(size.h, zv::scenery::kSceneHeight) << back;
        EXPECT_GE(size.w, x + 790) << back << " at " << x;
        std::regex picture("<Picture[^>]*>\\s*([^<\\s]+)\\s*</Picture>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
             it != std::sregex_iterator(); ++it)
            EXPECT_GE(archive_->IndexOf((*it)[1].str()), 0) << (*it)[1].str();
    }
    EXPECT_GE(levels, 12);
    EXPECT_EQ(SizeOf("map.jpg"), (Size{zv::scenery::kMapWidth, zv::scenery::kMapHeight}));
    for (const zv::scenery::Place& p : zv::scenery::Places()) {
        EXPECT_TRUE(p.MapX >= 20 && p.MapX < zv::scenery::kMapWidth - 20) << p.Title;
        EXPECT_TRUE(p.MapY >= 20 && p.MapY < zv::scenery::kMapHeight - 20) << p.Title;
    }
}

}  // namespace
