/*
 * Tests TKovGameEngine::GetFolderStream on archives written into the fixture's scratch folder. An
 * entry is found whatever the case of its name and comes back at position 0. A missing entry, or a
 * null folder, raises KovException with a fixed message. An entry that cannot be read leaves its
 * reason in the log ahead of the engine's own error line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/KovLog.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

class GameFolderFetch : public TEngineTest {};

TEST_F(GameFolderFetch, GivesTheEntryRewoundOrNamesTheMissingOne) {
    std::string path = (dir_ / "game.zxc").string();
    auto built = TFileFolder::CreateNew(path);
    built->AddFile("KovUnicode.xml", 0, TMemoryStream(std::string_view("<Font/>")));
    built->Save();
    TFileFolder folder(path);

    // The name is looked up whatever its case, so "kovunicode.XML" finds the entry stored as
    // "KovUnicode.xml".
    TMemoryStream& stream = engine_.GetFolderStream(&folder, "kovunicode.XML");
    EXPECT_EQ(stream.View(), "<Font/>");
    // Moving the stream to 4 does not carry over: the next fetch of the same entry starts at 0.
    stream.SetPosition(4);
    EXPECT_EQ(engine_.GetFolderStream(&folder, "KovUnicode.xml").Position(), 0u);

    // A null folder gives the same message as a folder that lacks the entry.
    for (TFileFolder* where : {&folder, static_cast<TFileFolder*>(nullptr)}) {
        try {
            engine_.GetFolderStream(where, "Artistik.xml");
            ADD_FAILURE();
        } catch (const KovException& e) {
            EXPECT_STREQ(e.what(), "Can not find Artistik.xmlin file folder");
        }
    }
}

TEST_F(GameFolderFetch, EntryThatCannotBeReadLeavesItsReasonInTheLog) {
    // One entry claiming more bytes than the file holds.
    std::string bytes("\x39\x30\x00\x00\x01\x00\xFE\xFF", 8);
    std::string entry(48, '\0');
    entry[0] = 5;
    entry.replace(1, 5, "a.xml");
    entry[40] = 100;
    std::ofstream(dir_ / "bad.zxc", std::ios::binary) << bytes << entry << "short";
    TFileFolder folder((dir_ / "bad.zxc").string());
    EXPECT_THROW(engine_.GetFolderStream(&folder, "a.xml"), KovException);
    std::string log = Log();
    size_t reason = log.find("Cannot load file (wrong file size)");
    size_t operation = log.find("Exception error in TKovGameEngine.GetFolderStream!");
    EXPECT_NE(reason, std::string::npos) << log;
    EXPECT_NE(operation, std::string::npos) << log;
    // The reading fault must be logged before the line that names GetFolderStream.
    EXPECT_LT(reason, operation);
}

}  // namespace
