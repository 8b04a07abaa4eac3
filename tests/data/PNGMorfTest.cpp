/*
 * Tests TPNGMorf, which converts one TFileFolder archive into another entry by entry. Packing
 * splits a PNG with alpha into a colour JPEG and a mask PNG and leaves out pictures that an image
 * script makes again; unpacking joins the pairs and reruns the scripts. Each test builds a source
 * archive through the fixture's Make and runs either queued jobs (AddJob then RunJobs) or
 * ConvertArchive directly, then reopens the output to check names, kinds and bytes. Failures must
 * throw and leave no output file, and an archive stamp decides whether a working archive still
 * matches its source.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "data/FileFolder.h"
#include "data/ImageScript.h"
#include "data/PNGMorf.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class PNGMorfTest : public ::testing::Test {
  protected:
    // Every name resolves under this fixture's scratch folder, so each test works in its own
    // directory.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // One entry to store: its name, its raw bytes (which may hold NUL bytes) and the numeric kind
    // kept in the folder's directory.
    struct TEntry {
        std::string Name, Bytes;
        uint16_t Kind;
    };
    // Make creates the archive at the given name, adds the entries in the given order with their
    // kinds, saves it and returns its full path. Calling it again with the same name rewrites the
    // archive, which the stamp test relies on.
    std::string Make(const std::string& name, const std::vector<TEntry>& entries) {
        auto folder = TFileFolder::CreateNew(Path(name));
        for (const TEntry& e : entries) folder->AddFile(e.Name, e.Kind, TMemoryStream(e.Bytes));
        folder->Save();
        return Path(name);
    }

    TScratchFolder scratch_;
    // dir_ is declared after scratch_, so members initialise in that order and the scratch folder
    // exists before its path is read.
    const fs::path dir_ = scratch_.Path();
};

// Entries that need no conversion, including an empty one and one with a NUL byte, keep their
// name, kind, order and bytes. The destination's missing parent folders are created on the way.
TEST_F(PNGMorfTest, FirstRunCopiesEveryEntryWithItsNameAndKindIntoNewFolders) {
    std::vector<TEntry> entries = {{"surfaces.dat", "", 0},
                                   {"KovUnicode.xml", "<Font/>", 0},
                                   {"Bomb.ogg", std::string("Og\0gS", 5), 7},
                                   {"Level1.xml", "\x01\x02\x03", 1}};
    std::string source = Make("game.zxc", entries);
    std::string dest = Path("temp/deeper/game.zxc");
    // 90 is the quality handed to the converter, which keeps it within 0 to 100.
    TPNGMorf morf(90);
    morf.AddJob(source, dest);
    morf.RunJobs();

    TFileFolder built(dest);
    EXPECT_TRUE(built.OpenError.empty());
    ASSERT_EQ(built.Count(), static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(built.EntryName(static_cast<int32_t>(i)), entries[i].Name);
        EXPECT_EQ(built.Dir[i].Kind, entries[i].Kind);
        EXPECT_EQ(built.Fetch(entries[i].Name)->View(), entries[i].Bytes);
    }
}

// A destination that already exists makes the job skip the build entirely, so the old content
// survives.
TEST_F(PNGMorfTest, JobWhoseDestinationExistsDoesNothing) {
    std::string source = Make("game.zxc", {{"a.xml", "new", 0}});
    std::string dest = Make("built.zxc", {{"a.xml", "old", 0}});
    TPNGMorf morf(90);
    morf.AddJob(source, dest);
    morf.RunJobs();
    TFileFolder built(dest);
    EXPECT_EQ(built.Fetch("a.xml")->View(), "old");
}

// The message quotes the missing source's full path, and no destination is created.
TEST_F(PNGMorfTest, MissingSourceFailsNamingTheFile) {
    TPNGMorf morf(90);
    morf.AddJob(Path("none.zxc"), Path("temp/game.zxc"));
    try {
        morf.RunJobs();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Can not find file " + Path("none.zxc") + "!");
    }
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));
}

// A source that is no archive raises EFileFolderError out of RunJobs.
TEST_F(PNGMorfTest, DamagedSourceFailsInsteadOfLeavingAnEmptyWorkingArchive) {
    std::ofstream(Path("game.zxc"), std::ios::binary) << "not an archive";
    TPNGMorf morf(90);
    morf.AddJob(Path("game.zxc"), Path("temp/game.zxc"));
    EXPECT_THROW(morf.RunJobs(), EFileFolderError);
    // Nothing was saved, so the next start tries again.
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));
}

// The percentage for entry i of n follows i*100/(n-1). With four entries that gives 0, 33.33,
// 66.67 and 100: the text shows up to two decimals and a blank after the parenthesis, and the
// number is cut to an integer. A single entry reports no progress at all.
TEST_F(PNGMorfTest, ProgressCountsEntriesFromZeroToOneHundredPercent) {
    std::vector<std::pair<std::string, int32_t>> seen;
    auto run = [&](const std::vector<TEntry>& entries) {
        seen.clear();
        std::string source = Make("game.zxc", entries);
        // Removing the last output means every run writes a fresh archive instead of meeting the
        // previous run's file.
        fs::remove(Path("out.zxc"));
        TPNGMorf morf(90);
        morf.OnProgress = [&](const std::string& text, int32_t percent) {
            seen.emplace_back(text, percent);
        };
        morf.ConvertArchive(source, Path("out.zxc"));
    };
    run({{"a.xml", "", 0}, {"b.xml", "", 0}, {"c.xml", "", 0}, {"d.xml", "", 0}});
    std::vector<std::pair<std::string, int32_t>> want = {{"Done: 0% ( a.xml)", 0},
                                                         {"Done: 33.33% ( b.xml)", 33},
                                                         {"Done: 66.67% ( c.xml)", 66},
                                                         {"Done: 100% ( d.xml)", 100}};
    EXPECT_EQ(seen, want);
    // A single entry reports nothing.
    run({{"a.xml", "", 0}});
    EXPECT_TRUE(seen.empty());
}

// The constructor clamps quality into 0 to 100. SplitEntryName cuts at the first dot only, so the
// suffix keeps any later dots, and a name without a dot gives an empty suffix.
TEST_F(PNGMorfTest, QualityIsClampedAndNamesSplitAtTheFirstDot) {
    EXPECT_EQ(TPNGMorf(150).Quality, 100);
    EXPECT_EQ(TPNGMorf(-3).Quality, 0);
    struct {
        const char* Name;
        const char* Base;
        const char* Suffix;
    } cases[] = {{"Stack.png", "Stack", "png"},
                 {"Cat._JPG", "Cat", "_JPG"},
                 {"a.b.c", "a", "b.c"},
                 {"nodot", "nodot", ""}};
    for (const auto& c : cases) {
        std::string base, suffix;
        TPNGMorf::SplitEntryName(c.Name, base, suffix);
        EXPECT_EQ(base, c.Base);
        EXPECT_EQ(suffix, c.Suffix);
    }
}

// The packing and unpacking table by suffix, both ways through one archive.
TEST_F(PNGMorfTest, PairsAndScriptsArePackedAndUnpackedByTheirSuffix) {
    // A 24 by 16 picture with four channels, so it has alpha to split off.
    const TImagePixels glass = TestPicture(24, 16, 4);
    // The script builds Made from Glass.PNG placed at the origin and sizes itself to fit. It then
    // flips the picture so that the first pixel of a row takes the colours of the last pixel of
    // that row, as the final check shows.
    const std::string script =
        "<AutoImage name=\"Made\" autosize=\"true\">\n"
        "<AddImage name=\"Glass.PNG\" left=\"0\" top=\"0\"/>\n"
        "<FlipImageVertical/>\n";
    std::vector<std::string> logged;
    // The source mixes every case: a PNG with alpha, an opaque RGB PNG, a script, the picture that
    // script makes under an odd-case suffix, and an XML entry with its own kind.
    std::string packed =
        Make("game.zxc", {{"Glass.PNG", std::string(WritePng(glass, PNG_FORMAT_RGBA).View()), 0},
                          {"Opaque.PNG", std::string(WritePng(glass, PNG_FORMAT_RGB).View()), 0},
                          {"Made.aim", script, 0},
                          {"Made.pNg", "made again by its script", 2},
                          {"Notes.xml", "<a/>", 5}});
    TPNGMorf pack(90);
    pack.OnLog = [&](const std::string& line) { logged.push_back(line); };
    pack.ConvertArchive(packed, Path("packed.zxc"));
    {
        TFileFolder out(Path("packed.zxc"));
        std::vector<std::pair<std::string, uint16_t>> names;
        for (int32_t i = 0; i < out.Count(); ++i)
            names.emplace_back(out.EntryName(i), out.Dir[static_cast<size_t>(i)].Kind);
        // The opaque picture has no mask to pack: it is copied, and said so in the log.
        // The script's output is not shipped: the script makes it again.
        std::vector<std::pair<std::string, uint16_t>> want = {{"Glass._JPG", 2},
                                                              {"Glass._PNG", 2},
                                                              {"Opaque.PNG", 0},
                                                              {"Made._aim", 1},
                                                              {"Notes.xml", 5}};
        // Both halves of the pair get kind 2 and the packed script gets kind 1. The other entries
        // keep their kind, and exactly one log line is written, for the opaque picture.
        EXPECT_EQ(names, want);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "Opaque.PNG is no PNG with alpha; the entry is copied unchanged.");
    }

    TPNGMorf unpack(90);
    // Unpacking restores the original names and kinds; the picture made by the script comes last.
    unpack.ConvertArchive(Path("packed.zxc"), Path("working.zxc"));
    TFileFolder working(Path("working.zxc"));
    std::vector<std::string> names;
    for (int32_t i = 0; i < working.Count(); ++i) names.push_back(working.EntryName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Glass.PNG", "Opaque.PNG", "Made.aim", "Notes.xml",
                                               "Made.pNg"}));
    // The counter gives 2 for this archive, which holds one pair and one script.
    EXPECT_EQ(unpack.PicturesConverted, 2);
    TImagePixels back;
    std::string error;
    ASSERT_TRUE(DecodePngPixels(*working.Fetch("Glass.PNG"), back, error)) << error;
    ASSERT_EQ(back.Channels, 4);
    // Colours may drift by JPEG loss up to kJpegColourBound, but alpha must come back exactly,
    // since the mask is a lossless PNG.
    EXPECT_LE(MaxColourError(glass, back), kJpegColourBound);
    for (size_t i = 0; i < 24 * 16; ++i) ASSERT_EQ(back.Pixels[i * 4 + 3], glass.Pixels[i * 4 + 3]);
    EXPECT_EQ(working.Dir[static_cast<size_t>(working.IndexOf("Made.aim"))].Kind, 1);
    EXPECT_EQ(working.Dir[static_cast<size_t>(working.IndexOf("Made.pNg"))].Kind, 2);
    // The script's picture: the colours of the unpacked glass, mirrored.
    TImagePixels made;
    ASSERT_TRUE(DecodePngPixels(*working.Fetch("Made.pNg"), made, error)) << error;
    ASSERT_EQ(made.Width, 24);
    // The first pixel of the made picture is compared with the pixel at x = 23, the last of the
    // glass picture's first row, over its three colour channels.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(made.Pixels[k], back.Pixels[23 * 4 + k]);
}

// Halves pair up by base name and by the case of the suffix: ._PNG goes with ._JPG, and ._PnG with
// ._jpg. A mask without its colour fails, naming the partner it expected. A colour without its
// mask is dropped, and a mask that cannot be decoded or has another size is copied unchanged.
TEST_F(PNGMorfTest, PairsWithAMissingOrBrokenPartner) {
    TMemoryStream jpeg, mask;
    // An 8 by 8 picture with alpha is split once into real halves that every case reuses.
    ASSERT_TRUE(PngToJpegAndMask(WritePng(TestPicture(8, 8, 4), PNG_FORMAT_RGBA), 90, jpeg, mask));
    const std::string jpg(jpeg.View()), msk(mask.View());
    struct {
        const char* Case;
        std::vector<TEntry> Entries;
        const char* Error;  // nullptr: the build goes on
        std::vector<std::string> Names;
    } cases[] = {
        {"a mask without its colour", {{"Cat._PNG", msk, 2}}, "File Cat._JPG does not exist!", {}},
        {"a second kind of mask without its colour",
         {{"Cat._PnG", msk, 2}},
         "File Cat._jpg does not exist!",
         {}},
        {"a colour without its mask is dropped",
         {{"Cat._JPG", jpg, 2}, {"a.xml", "", 0}},
         nullptr,
         {"a.xml"}},
        {"a broken mask is copied unchanged",
         {{"Cat._JPG", jpg, 2}, {"Cat._PNG", "broken", 2}, {"z.xml", "", 0}},
         nullptr,
         {"Cat._PNG", "z.xml"}},
        {"a mask of another size is copied unchanged",
         {{"Cat._JPG", jpg, 2},
          {"Cat._PNG", std::string(WritePng(TestPicture(9, 8, 4), PNG_FORMAT_GRAY).View()), 2}},
         nullptr,
         {"Cat._PNG"}},
        {"the other pair", {{"Dog._jpg", jpg, 2}, {"Dog._PnG", msk, 2}}, nullptr, {"Dog.PnG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::string source = Make("game.zxc", c.Entries);
        fs::remove(Path("out.zxc"));
        TPNGMorf morf(90);
        try {
            morf.ConvertArchive(source, Path("out.zxc"));
            EXPECT_EQ(c.Error, nullptr);
        } catch (const EFileFolderError& e) {
            ASSERT_NE(c.Error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.Error);
            // An error must leave no output archive behind.
            EXPECT_FALSE(fs::exists(Path("out.zxc")));
            // Reading an output that was never written is skipped.
            continue;
        }
        TFileFolder out(Path("out.zxc"));
        std::vector<std::string> names;
        for (int32_t i = 0; i < out.Count(); ++i) names.push_back(out.EntryName(i));
        EXPECT_EQ(names, c.Names);
    }
}

TEST_F(PNGMorfTest, StoppedOrFailingBuildSavesNothing) {
    std::string source =
        Make("game.zxc", {{"a.xml", "", 0},
                          {"b.xml", "", 0},
                          {"Bad._aim", "<AutoImage name=\"B\" width=\"0\" height=\"5\">", 0}});
    TPNGMorf stopped(90);
    int calls = 0;
    // StopRequested answers true on its second poll, after the build has begun. The stop therefore
    // comes mid-build, raises EPNGMorfStopped, and still nothing is saved.
    stopped.StopRequested = [&] { return ++calls == 2; };
    stopped.AddJob(source, Path("temp/game.zxc"));
    EXPECT_THROW(stopped.RunJobs(), EPNGMorfStopped);
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));

    // A script that cannot run names itself and its fault.
    TPNGMorf failing(90);
    failing.AddJob(source, Path("temp/game.zxc"));
    try {
        failing.RunJobs();
        ADD_FAILURE();
    } catch (const EImageScriptError& e) {
        // rfind at position 0 checks a prefix. The script is named by its unpacked name Bad.aim,
        // not the stored Bad._aim.
        EXPECT_EQ(std::string(e.what()).rfind("Bad.aim: picture: the size 0 x ", 0), 0u)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(Path("temp/game.zxc")));
}

// A stamp records the source's size, write time and checksum together with the working archive's
// size. It survives formatting and parsing unchanged. StampCurrent ignores a new write time but
// not different bytes or a working archive of another size.
TEST_F(PNGMorfTest, StampChangesWithTheSourceAndReadsBackAsWritten) {
    std::string source = Make("game.zxc", {{"a.xml", "one", 0}});
    std::string working = Make("working.zxc", {{"a.xml", "one", 0}});
    TArchiveStamp first, again, read;
    ASSERT_TRUE(MakeArchiveStamp(source, working, first));
    ASSERT_TRUE(ParseArchiveStamp(FormatArchiveStamp(first), read));
    EXPECT_EQ(read, first);
    // The same size and time but other bytes: the checksum tells.
    const auto time = fs::last_write_time(source);
    Make("game.zxc", {{"a.xml", "two", 0}});
    fs::last_write_time(source, time);
    ASSERT_TRUE(MakeArchiveStamp(source, working, again));
    EXPECT_EQ(again.SourceSize, first.SourceSize);
    EXPECT_FALSE(StampCurrent(first, again));
    // The same bytes at another time (a copied game folder) stay current; a working archive of
    // another size does not.
    Make("game.zxc", {{"a.xml", "one", 0}});
    fs::last_write_time(source, time + std::chrono::hours(5));
    ASSERT_TRUE(MakeArchiveStamp(source, working, again));
    EXPECT_NE(again.SourceTime, first.SourceTime);
    EXPECT_TRUE(StampCurrent(first, again));
    Make("working.zxc", {{"a.xml", "one!", 0}});
    ASSERT_TRUE(MakeArchiveStamp(source, working, again));
    EXPECT_FALSE(StampCurrent(first, again));
    // Empty text, a stamp with one field only, a field that is no number, and text without
    // key=value lines each fail to parse.
    for (const char* bad : {"", "SourceSize=1\n",
                            "SourceSize=x\nSourceTime=1\nSourceCrc=1\n"
                            "WorkingSize=1\n",
                            "garbage"})
        EXPECT_FALSE(ParseArchiveStamp(bad, read)) << bad;
    // A missing source makes MakeArchiveStamp return false rather than throw.
    EXPECT_FALSE(MakeArchiveStamp(Path("none.zxc"), working, read));
}

}  // namespace
