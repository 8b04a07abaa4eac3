/*
 * Tests an archive file laid out as an 8-byte header, a directory of 48-byte entries, and then
 * each entry's bytes back to back, with offsets counted from the end of the directory. Archives
 * are either built with CreateNew, AddFile and Save or forged byte by byte with Header and Entry,
 * then reopened to check Dir, MemFiles, DataStart and OpenError. Entries stay on disk until Fetch
 * or LoadFile reads them, while added entries live in memory. A damaged header or directory opens
 * with an OpenError message, whereas a missing file and failed loads, adds and saves throw
 * EFileFolderError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovStrings.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class FileFolderTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // An archive with the given entries, saved to name.
    std::string Make(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& entries,
                     uint16_t kind = 0) {
        // Every entry gets the same kind, and entries are added in the order given, which Save
        // keeps as the directory order.
        auto folder = TFileFolder::CreateNew(Path(name));
        for (const auto& [entryName, bytes] : entries)
            folder->AddFile(entryName, kind, TMemoryStream(bytes));
        folder->Save();
        return Path(name);
    }

    // A hand-made archive: header then raw directory entries then data.
    static std::string Header(uint16_t label, uint16_t version, uint16_t count, uint16_t check) {
        // The header holds four 16-bit fields, label, version, count and check, each stored low
        // byte first.
        std::string h(8, '\0');
        auto put = [&](size_t at, uint16_t v) {
            h[at] = static_cast<char>(v & 0xFF);
            h[at + 1] = static_cast<char>(v >> 8);
        };
        put(0, label);
        put(2, version);
        put(4, count);
        put(6, check);
        return h;
    }
    static std::string Entry(const std::string& name, int32_t offset, int32_t size,
                             uint8_t nameLength = 0xFF) {
        // Byte 0 holds the name length and bytes 1 to 32 the name, with the offset at byte 36 and
        // the size at byte 40; tests patch byte 44 to set the kind.
        std::string e(48, '\0');
        // 0xFF means use the real length; any other value forges a length that need not match the
        // name, as 200 does below.
        e[0] = static_cast<char>(nameLength == 0xFF ? name.size() : nameLength);
        std::memcpy(&e[1], name.data(), std::min<size_t>(name.size(), 32));
        auto put32 = [&](size_t at, int32_t v) {
            for (int i = 0; i < 4; ++i)
                e[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        };
        put32(36, offset);
        put32(40, size);
        return e;
    }

    TScratchFolder scratch_;
    const fs::path dir_ = scratch_.Path();
};

TEST_F(FileFolderTest, EmptyArchiveIsExactlyTheEightHeaderBytes) {
    std::string path = Make("empty.zxc", {});
    EXPECT_EQ(Read(path), std::string("\x39\x30\x00\x00\x00\x00\xFF\xFF", 8));
    TFileFolder folder(path);
    EXPECT_EQ(folder.Count(), 0);
    EXPECT_TRUE(folder.OpenError.empty());
    EXPECT_EQ(folder.DataStart, 8);
}

TEST_F(FileFolderTest, SavedArchiveLaysEntriesOutInDirectoryOrder) {
    std::string path = Make("two.zxc", {{"a.xml", "abc"}, {"B.dat", "hello"}}, 7);
    std::string bytes = Read(path);
    ASSERT_EQ(bytes.size(), 8u + 2 * 48 + 8);
    // The check is the complement of the count: a count of 2 gives 0xFFFF - 2 = 0xFFFD.
    EXPECT_EQ(bytes.substr(0, 8), Header(12345, 0, 2, 0xFFFD));
    // Offsets count from the data start: a.xml sits at 0 with 3 bytes, so B.dat starts at 3, and
    // byte 44 carries the kind 7.
    EXPECT_EQ(bytes.substr(8, 48), Entry("a.xml", 0, 3).replace(44, 1, "\x07"));
    EXPECT_EQ(bytes.substr(56, 48), Entry("B.dat", 3, 5).replace(44, 1, "\x07"));
    EXPECT_EQ(bytes.substr(104), "abchello");

    TFileFolder folder(path);
    EXPECT_EQ(folder.DataStart, 104);
    ASSERT_EQ(folder.Count(), 2);
    EXPECT_EQ(folder.Dir[1].Kind, 7);
    EXPECT_EQ(folder.MemFiles[0].State, mfOnDisk);
    EXPECT_EQ(folder.MemFiles[0].Stream->Size(), 0u);  // nothing read before it is asked for
    // The lookup ignores case, and fetching the entry is what marks it loaded.
    EXPECT_EQ(folder.Fetch("b.dat")->View(), "hello");
    EXPECT_EQ(folder.MemFiles[1].State, mfLoaded);
}

TEST_F(FileFolderTest, DamagedHeadersOpenAsAnArchiveWithoutEntries) {
    // In the count check case the header claims one entry but carries the check for zero entries,
    // 0xFFFF, so the count is refused although a whole entry follows.
    struct {
        const char* What;
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {"empty file", "", "Cannot open FileFolder (wrong file size)"},
        {"seven bytes", Header(12345, 0, 0, 0xFFFF).substr(0, 7),
         "Cannot open FileFolder (wrong file size)"},
        {"wrong label", Header(12346, 0, 0, 0xFFFF), "Cannot open FileFolder (broked label)"},
        {"version 1", Header(12345, 1, 0, 0xFFFF), "Cannot open FileFolder (wrong version)"},
        {"version 0xFFFF", Header(12345, 0xFFFF, 0, 0xFFFF),
         "Cannot open FileFolder (wrong version)"},
        {"count check", Header(12345, 0, 1, 0xFFFF) + Entry("a.xml", 0, 0),
         "Cannot open FileFolder (wrong sizing)"},
    };
    // Each case overwrites the same file, and every damaged header must leave an archive whose
    // entries no lookup can reach.
    for (const auto& c : cases) {
        Write(Path("bad.zxc"), c.Bytes);
        TFileFolder folder(Path("bad.zxc"));
        EXPECT_EQ(folder.Count(), 0) << c.What;
        EXPECT_EQ(folder.IndexOf("a.xml"), -1) << c.What;
        EXPECT_EQ(folder.Fetch("a.xml"), nullptr) << c.What;
        EXPECT_EQ(folder.OpenError, c.Error) << c.What;
    }
}

TEST_F(FileFolderTest, ShortDirectoryKeepsItsCountWithEmptyEntriesPastTheEnd) {
    // Three entries announced, one and a half written.
    Write(Path("short.zxc"), Header(12345, 0, 3, 0xFFFC) + Entry("first.xml", 0, 4) +
                                 Entry("second.xml", 4, 4).substr(0, 20));
    TFileFolder folder(Path("short.zxc"));
    EXPECT_EQ(folder.OpenError, "Cannot open Dir (wrong size)");
    ASSERT_EQ(folder.Count(), 3);
    // The data start follows the announced count, 8 + 3 * 48 = 152, not the bytes actually
    // present.
    EXPECT_EQ(folder.DataStart, 8 + 3 * 48);
    EXPECT_EQ(folder.EntryName(0), "first.xml");
    // The third entry lies wholly past the end of the file and comes back with no name, offset or
    // size.
    EXPECT_EQ(folder.EntryName(2), "");
    EXPECT_EQ(folder.Dir[2].Offset, 0);
    EXPECT_EQ(folder.Dir[2].Size, 0);
    EXPECT_EQ(folder.MemFiles.size(), folder.Dir.size());
    // The entry's bytes would lie past the end of the file.
    EXPECT_THROW(folder.LoadFile("first.xml"), EFileFolderError);
}

TEST_F(FileFolderTest, MissingFileCannotBeOpened) {
    // A missing file throws, unlike a damaged one, which opens empty.
    EXPECT_THROW(TFileFolder(Path("none.zxc")), EFileFolderError);
}

TEST_F(FileFolderTest, LookupsIgnoreAsciiCaseAndTheFirstOfTwoWins) {
    std::string path = Make("names.zxc", {{"KovUnicode.xml", "font"}, {"\xC4pfel.dat", "x"}});
    TFileFolder folder(path);
    EXPECT_EQ(folder.IndexOf("KOVUNICODE.XML"), 0);
    EXPECT_EQ(folder.IndexOf("kovunicode.xml"), 0);
    // Names match whole, so a prefix without its extension is not found.
    EXPECT_EQ(folder.IndexOf("KovUnicode"), -1);
    // Only A-Z are folded; other bytes must match exactly.
    EXPECT_EQ(folder.IndexOf("\xE4pfel.dat"), -1);
    // Changing only the ASCII letters of the stored name still finds the entry.
    EXPECT_EQ(folder.IndexOf("\xC4PFEL.DAT"), 1);

    // Two entries differing in case can only come from elsewhere; the first one is found.
    Write(Path("twins.zxc"),
          Header(12345, 0, 2, 0xFFFD) + Entry("a.xml", 0, 3) + Entry("A.XML", 3, 3) + "oneTWO");
    TFileFolder twins(Path("twins.zxc"));
    EXPECT_EQ(twins.IndexOf("A.xml"), 0);
    EXPECT_EQ(twins.Fetch("A.XML")->View(), "one");
}

TEST_F(FileFolderTest, EntriesDifferingOnlyInCaseBothSurviveSavingOntoTheirFile) {
    Write(Path("twins.zxc"),
          Header(12345, 0, 2, 0xFFFD) + Entry("a.xml", 0, 3) + Entry("A.XML", 3, 3) + "oneTWO");
    {
        TFileFolder twins(Path("twins.zxc"));
        twins.AddFile("c.xml", 0, TMemoryStream("three"));
        twins.Save();
    }
    TFileFolder saved(Path("twins.zxc"));
    ASSERT_EQ(saved.Count(), 3);
    // Reading the streams by index after LoadAll reaches both twins, which a Fetch by name could
    // not.
    saved.LoadAll();
    EXPECT_EQ(saved.MemFiles[0].Stream->View(), "one");
    EXPECT_EQ(saved.MemFiles[1].Stream->View(), "TWO");
    EXPECT_EQ(saved.MemFiles[2].Stream->View(), "three");
}

TEST_F(FileFolderTest, DuplicateAddFailsAndLeavesTheArchiveUnchanged) {
    auto folder = TFileFolder::CreateNew(Path("dup.zxc"));
    folder->AddFile("Stack.png", 2, TMemoryStream("png"));
    // The exact name and both case variants are refused, each with the same message.
    for (const char* again : {"Stack.png", "STACK.PNG", "stack.png"}) {
        try {
            folder->AddFile(again, 0, TMemoryStream("other"));
            ADD_FAILURE() << again;
        } catch (const EFileFolderError& e) {
            EXPECT_STREQ(e.what(), "Cannot add file (dublicate)");
        }
    }
    EXPECT_EQ(folder->Count(), 1);
    // The header fields stay at one entry, with its check 0xFFFE, after every refused add.
    EXPECT_EQ(folder->CountField, 1);
    EXPECT_EQ(folder->CountCheck, 0xFFFE);
    EXPECT_EQ(folder->MemFiles.size(), 1u);
    EXPECT_EQ(folder->Fetch("stack.png")->View(), "png");
    EXPECT_EQ(folder->Dir[0].Kind, 2);
}

TEST_F(FileFolderTest, LongNamesAreStoredAsTheirFirst32Characters) {
    const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.xml";
    const std::string name32 = name40.substr(0, 32);
    auto folder = TFileFolder::CreateNew(Path("long.zxc"));
    folder->AddFile(name40, 0, TMemoryStream("long"));
    // Only the first 32 characters are stored, so the full 40-character name no longer finds the
    // entry.
    EXPECT_EQ(folder->EntryName(0), name32);
    EXPECT_EQ(folder->IndexOf(name40), -1);
    EXPECT_EQ(folder->IndexOf(name32), 0);
    // The same long name again, or another with the same first 32 characters, would give an
    // entry that no lookup can reach.
    EXPECT_THROW(folder->AddFile(name40, 0, TMemoryStream("again")), EFileFolderError);
    // A different name that shares the first 32 characters would be stored as the same name, so it
    // is refused as well.
    EXPECT_THROW(folder->AddFile(name32 + "-other.dat", 0, TMemoryStream("x")), EFileFolderError);
    folder->Save();

    TFileFolder saved(Path("long.zxc"));
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.Dir[0].NameLength, 32);
    EXPECT_EQ(saved.Fetch(LowerCase(name32))->View(), "long");
}

TEST_F(FileFolderTest, DamagedNameLengthGivesThe32CharactersThereAre) {
    std::string name(32, 'n');
    // A count of 1 with check 0xFFFE is valid, but the forged name length of 200 exceeds the 32
    // name bytes an entry holds.
    Write(Path("len.zxc"), Header(12345, 0, 1, 0xFFFE) + Entry(name, 0, 2, 200) + "ok");
    TFileFolder folder(Path("len.zxc"));
    EXPECT_EQ(folder.EntryName(0), name);
    EXPECT_EQ(folder.Fetch(name)->View(), "ok");
}

TEST_F(FileFolderTest, SavingOntoItsOwnFileKeepsEveryEntry) {
    std::string path = Make("own.zxc", {{"a.xml", "first"}, {"b.xml", "second"}}, 3);
    {
        TFileFolder folder(path);
        // Save has to take b.xml from the very file it is writing over, while a.xml already sits
        // in memory.
        folder.Fetch("a.xml");  // one loaded, one still on disk
        folder.AddFile("c.xml", 1, TMemoryStream("third"));
        folder.AddFile("d.xml", 0, TMemoryStream(""));
        folder.Save();
    }
    TFileFolder saved(path);
    ASSERT_EQ(saved.Count(), 4);
    const char* names[] = {"a.xml", "b.xml", "c.xml", "d.xml"};
    const char* bytes[] = {"first", "second", "third", ""};
    const uint16_t kinds[] = {3, 3, 1, 0};
    // Offsets are the running sum of sizes: entries of 5, 6 and 5 bytes put the four entries at 0,
    // 5, 11 and 16.
    int32_t offset = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(saved.EntryName(i), names[i]);
        EXPECT_EQ(saved.Dir[static_cast<size_t>(i)].Kind, kinds[i]);
        EXPECT_EQ(saved.Dir[static_cast<size_t>(i)].Offset, offset);
        offset += saved.Dir[static_cast<size_t>(i)].Size;
        EXPECT_EQ(saved.Fetch(names[i])->View(), bytes[i]);
    }
    EXPECT_EQ(saved.DataStart, 8 + 4 * 48);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileFolderTest, FailedSaveLeavesTheDestinationAsItWas) {
    // The destination is a folder holding a file: the finished archive cannot replace it.
    fs::create_directories(dir_ / "taken.zxc");
    // The file inside the folder is what must survive the failed save.
    Write(Path("taken.zxc/keep"), "kept");
    auto folder = TFileFolder::CreateNew(Path("taken.zxc"));
    folder->AddFile("a.xml", 0, TMemoryStream("abc"));
    EXPECT_THROW(folder->Save(), EFileFolderError);
    EXPECT_EQ(Read(Path("taken.zxc/keep")), "kept");
    // Only the folder remains in the scratch folder, so nothing written for the failed save is
    // left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // CreateNew does not throw when the parent folders are missing; only Save does.
    auto nowhere = TFileFolder::CreateNew(Path("missing/folder/x.zxc"));
    EXPECT_THROW(nowhere->Save(), EFileFolderError);
}

TEST_F(FileFolderTest, EntriesReachingPastTheEndFailToLoadAndLeaveAnEmptyStream) {
    struct {
        const char* What;
        int32_t Offset, Size;
    } cases[] = {
        {"size past the end", 0, 5},  {"offset past the end", 3, 2}, {"negative size", 0, -1},
        {"negative offset", -200, 2}, {"huge size", 0, 0x7FFFFFFF},  {"huge offset", 0x7FFFFFF0, 4},
    };
    // The data are the 4 bytes of good. Each bad entry is negative or ends past those 4 bytes, as
    // 3 + 2 = 5 does.
    for (const auto& c : cases) {
        Write(Path("past.zxc"), Header(12345, 0, 2, 0xFFFD) + Entry("bad.xml", c.Offset, c.Size) +
                                    Entry("good.xml", 0, 4) + "good");
        TFileFolder folder(Path("past.zxc"));
        // The stale bytes show that a failed load clears the stream.
        folder.MemFiles[0].Stream->Write("stale", 5);
        try {
            folder.LoadFile("bad.xml");
            ADD_FAILURE() << c.What;
        } catch (const EFileFolderError& e) {
            EXPECT_STREQ(e.what(), "Cannot load file (wrong file size)") << c.What;
        }
        EXPECT_EQ(folder.MemFiles[0].Stream->Size(), 0u) << c.What;
        // A failed load does not mark the entry as loaded.
        EXPECT_EQ(folder.MemFiles[0].State, mfOnDisk) << c.What;
        // One bad entry does not stop the good one from loading.
        EXPECT_EQ(folder.Fetch("good.xml")->View(), "good") << c.What;
        // Saving needs every entry: it fails and the file stays as it was.
        std::string before = Read(Path("past.zxc"));
        EXPECT_THROW(folder.Save(), EFileFolderError) << c.What;
        EXPECT_EQ(Read(Path("past.zxc")), before) << c.What;
    }
}

TEST_F(FileFolderTest, LoadingAnUnknownNameFails) {
    std::string path = Make("one.zxc", {{"a.xml", "a"}});
    TFileFolder folder(path);
    try {
        folder.LoadFile("b.xml");
        ADD_FAILURE();
    } catch (const EFileFolderError& e) {
        EXPECT_STREQ(e.what(), "Cannot load file (wrong file name)");
    }
}

TEST_F(FileFolderTest, FetchReadsFromDiskEveryTimeButAddedEntriesNever) {
    std::string path = Make("disk.zxc", {{"a.xml", "AAAA"}});
    TFileFolder folder(path);
    TMemoryStream* first = folder.Fetch("a.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->View(), "AAAA");
    first->SetPosition(3);
    // Change the bytes on disk behind the archive's back: the next fetch sees them.
    std::string bytes = Read(path);
    // The only entry's four bytes are the last four bytes of the file.
    bytes.replace(bytes.size() - 4, 4, "BBBB");
    Write(path, bytes);
    TMemoryStream* second = folder.Fetch("A.XML");
    EXPECT_EQ(second, first);  // the same stream, cleared and refilled
    EXPECT_EQ(second->View(), "BBBB");
    EXPECT_EQ(second->Position(), 0u);

    folder.AddFile("new.xml", 0, TMemoryStream("mem"));
    // With the archive file deleted, fetching and loading an added entry must still succeed from
    // memory.
    fs::remove(path);  // an added entry never goes to the file
    EXPECT_EQ(folder.Fetch("new.xml")->View(), "mem");
    folder.LoadFile("new.xml");
    EXPECT_EQ(folder.Fetch("new.xml")->View(), "mem");
}

TEST_F(FileFolderTest, AddFileCopiesTheWholeStreamWhateverItsPosition) {
    TMemoryStream source(std::string_view("0123456789"));
    source.SetPosition(7);
    auto folder = TFileFolder::CreateNew(Path("copy.zxc"));
    folder->AddFile("a.dat", 0, source);
    // Clearing the source afterwards shows the archive holds its own copy, taken from the start
    // rather than from position 7.
    source.Clear();
    EXPECT_EQ(folder->Fetch("a.dat")->View(), "0123456789");
    EXPECT_EQ(folder->Dir[0].Size, 10);
}

}  // namespace
