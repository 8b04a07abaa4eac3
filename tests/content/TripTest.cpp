// The whole trip as the built archive ships it: twelve scenes of at least five levels each, every
// level loading without a word in the log and proven finishable, one path point a level on the
// map, and one comment frame a level in the interface file and in the comments' table.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "game/Catalogue.h"
#include "game/LevelFile.h"
#include "game/LevelSolver.h"
#include "support/CatalogueFolder.h"
#include "support/Files.h"

namespace {

// Scene files are Scene1.xml to Scene12.xml.
constexpr int kScenes = 12;
constexpr size_t kLevelsPerScene = 5;

// The catalogue is read once per process on first use and shared by every test; the path gets a
// trailing slash.
const TCatalogue& Romb() {
    static const TCatalogue catalogue = ReadCatalogueFolder(std::string(ZV_CATALOGUE_DIR) + "/");
    return catalogue;
}

class Trip : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ZV_GAME_ARCHIVE)) << ZV_GAME_ARCHIVE;
        archive = std::make_unique<TFileFolder>(ZV_GAME_ARCHIVE);
    }

    // An entry's text as the game reads it: level and scene files deciphered with the level key
    // unless plain, the others as they are.
    std::string Text(const std::string& name) {
        TMemoryStream* stream = archive->Fetch(name);
        if (stream == nullptr) {
            ADD_FAILURE() << name << " is not in the archive";
            return {};
        }
        // Case-insensitive prefix check: names starting with "level" or "scene" in any case take
        // the deciphering path.
        const std::string key = LowerCase(name);
        const bool levelKey = key.rfind("level", 0) == 0 || key.rfind("scene", 0) == 0;
        // An entry that already reads as text is returned as stored, so unenciphered level files
        // pass too.
        if (!levelKey || IsPlainText(*stream)) return std::string(stream->View());
        TMemoryStream copy(std::string(stream->View())), plain;
        CryptStream(copy, plain, LevelKey());
        // Deciphering with the wrong key shows up as text that is not plain.
        EXPECT_TRUE(IsPlainText(plain)) << name << " does not decipher to text";
        return std::string(plain.View());
    }

    // The root tag of an entry, parsed into parser.
    const TKovXMLTag* Root(TKovParser& parser, const std::string& name) {
        // Tags belong to parser, so the returned pointer is only valid while the caller's parser
        // lives.
        parser.LoadFromText(Text(name));
        // Null when nothing parsed; Text has already added a failure when the entry is missing.
        return parser.TagCount() > 0 ? parser.TagAt(0) : nullptr;
    }

    // The level list of each scene, from its scene file.
    std::vector<std::vector<std::string>> Scenes() {
        std::vector<std::vector<std::string>> scenes;
        for (int s = 1; s <= kScenes; ++s) {
            TKovParser parser;
            const TKovXMLTag* root = Root(parser, "Scene" + std::to_string(s) + ".xml");
            std::vector<std::string> names;
            const TKovXMLTag* levels = root ? root->FindTag("Levels") : nullptr;
            if (levels)
                for (const auto& level : levels->Tags)
                    if (const TKovParserAttribute* name = level->FindAttribute("Name"))
                        names.push_back(name->Value);
            // Pushed even when empty, so index s always stands for scene s + 1.
            scenes.push_back(names);
        }
        return scenes;
    }

    std::unique_ptr<TFileFolder> archive;
};

TEST_F(Trip, EverySceneHasFiveLevelsOrMoreAndEveryLevelFileBelongsToOneScene) {
    std::set<std::string> listed;
    const auto scenes = Scenes();
    for (size_t s = 0; s < scenes.size(); ++s) {
        EXPECT_GE(scenes[s].size(), kLevelsPerScene) << "scene " << s + 1;
        for (const std::string& name : scenes[s]) {
            // insert reports false on a duplicate, compared case-insensitively.
            EXPECT_TRUE(listed.insert(LowerCase(name)).second) << name << " is listed twice";
            EXPECT_GE(archive->IndexOf(name), 0) << name << " of scene " << s + 1;
        }
    }
    for (int32_t i = 0; i < archive->Count(); ++i) {
        const std::string name = archive->EntryName(i);
        const std::string key = LowerCase(name);
        // Every level file in the archive must be listed by some scene, so no level sits
        // unreachable.
        if (key.rfind("level", 0) == 0 && key.ends_with(".xml")) {
            EXPECT_TRUE(listed.count(key)) << name << " is in no scene's list";
        }
    }
}

TEST_F(Trip, EveryLevelLoadsWithoutAWordInTheLogAndCanBeFinished) {
    const auto start = std::chrono::steady_clock::now();
    int levels = 0;
    for (const auto& scene : Scenes())
        for (const std::string& name : scene) {
            SCOPED_TRACE(name);
            TKovParser parser;
            const TKovXMLTag* root = Root(parser, name);
            // ASSERT ends the whole test at the first level that does not parse.
            ASSERT_NE(root, nullptr);
            // A fresh play context for each level, so no level sees another's state.
            TPlayContext play;
            ClearLevelRecords(Romb(), play);
            const TLevelFileResult result =
                ReadLevel(Romb(), *root, name, 0, play.Level, play.Fishkas);
            EXPECT_FALSE(result.Refused);
            for (const std::string& fault : result.Faults) ADD_FAILURE() << fault;
            const TLevelSolution s = SolveLevel(Romb(), play.Level);
            EXPECT_TRUE(s.Solved) << s.Reason;
            // The solver must give one fill for each layer of the level.
            EXPECT_EQ(s.Fills.size(), play.Level.Layers.size());
            ++levels;
        }
    // At least 12 * 5 = 60 levels.
    EXPECT_GE(levels, kScenes * static_cast<int>(kLevelsPerScene));
    // The loader writes its warnings to the log; the content gives it nothing to say.
    EXPECT_EQ(TestLogMessages(), std::vector<std::string>{});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // The elapsed time goes into the test report as a property.
    RecordProperty("SolverMilliseconds", static_cast<int>(ms));
}

TEST_F(Trip, OnePathPointALevelAndABigOneWhereEverySceneBegins) {
    TKovParser parser;
    const TKovXMLTag* root = Root(parser, "PathPoints.xml");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Name, "PathPoints");
    size_t point = 0;
    for (const auto& scene : Scenes())
        for (size_t i = 0; i < scene.size(); ++i, ++point) {
            ASSERT_LT(point, root->Tags.size()) << "no path point for " << scene[i];
            const TKovXMLTag& p = *root->Tags[point];
            const TKovParserAttribute* big = p.FindAttribute("Big");
            // Big must be exactly "true" on the first level of each scene and absent or anything
            // else on the rest.
            EXPECT_EQ(big && big->Value == "true", i == 0) << scene[i];
            for (const char* axis : {"x", "y"}) {
                const TKovParserAttribute* v = p.FindAttribute(axis);
                int32_t n = -1;
                // Both x and y must parse as integers from 0 to 799.
                EXPECT_TRUE(v && ParseInteger(v->Value, n) && n >= 0 && n < 800) << scene[i];
            }
        }
    // Extra points beyond the last level fail too.
    EXPECT_EQ(root->Tags.size(), point) << "path points without a level";
}

// The table's rows: "scene.level" and the three texts.
std::map<std::string, std::vector<std::string>> CommentRows() {
    std::map<std::string, std::vector<std::string>> rows;
    for (const std::string& line : ReadLines(ZV_COMMENTS_TABLE)) {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        size_t from = 0;
        // Splits only on " | " with its spaces, so "1.2 | a | b | c" gives four parts and a bare
        // '|' stays inside a text.
        for (size_t bar; (bar = line.find(" | ", from)) != std::string::npos; from = bar + 3)
            parts.push_back(line.substr(from, bar - from));
        parts.push_back(line.substr(from));
        EXPECT_EQ(parts.size(), 4u) << line;
        // A line without four parts is reported and dropped; a repeated key overwrites the earlier
        // row.
        if (parts.size() == 4) rows[parts[0]] = {parts.begin() + 1, parts.end()};
    }
    return rows;
}

TEST_F(Trip, EveryLevelHasItsCommentInThreeLanguagesAndItsFrameInTheInterfaceFile) {
    const auto rows = CommentRows();
    TKovParser parser;
    const TKovXMLTag* root = Root(parser, "ZorvanOne.li");
    ASSERT_NE(root, nullptr);
    // The captions of the frames' texts, by frame.
    std::map<std::string, std::string> frames;
    std::set<std::string> objects;
    // Each top-level tag is an interface object; its child tags hold properties named by their "n"
    // attribute.
    for (const auto& o : root->Tags) {
        std::string name, caption;
        for (const auto& p : o->Tags) {
            const TKovParserAttribute* n = p->FindAttribute("n");
            if (n && n->Value == "Name") name = p->Value;
            if (n && n->Value == "Caption") caption = p->Value;
        }
        // Objects without a Name are stored under the empty name.
        objects.insert(name);
        // "WBetweenLevel_TFThink3.2_LThink" loses its seven-letter "_LThink" and is stored as
        // frame "WBetweenLevel_TFThink3.2".
        if (name.rfind("WBetweenLevel_TFThink", 0) == 0 && name.ends_with("_LThink"))
            frames[name.substr(0, name.size() - 7)] = caption;
    }
    size_t levels = 0;
    const auto scenes = Scenes();
    for (size_t s = 0; s < scenes.size(); ++s)
        for (size_t i = 0; i < scenes[s].size(); ++i, ++levels) {
            const std::string key = std::to_string(s + 1) + "." + std::to_string(i + 1);
            SCOPED_TRACE(key);
            const auto row = rows.find(key);
            ASSERT_NE(row, rows.end()) << "no comment in the table";
            for (const std::string& text : row->second) {
                EXPECT_FALSE(text.empty());
                // Four lines of the frame hold about this many letters.
                EXPECT_LE(Utf8ToUtf16(text).size(), 135u) << text;
            }
            const std::string frame = "WBetweenLevel_TFThink" + key;
            ASSERT_TRUE(frames.count(frame)) << "no frame in the interface file";
            // The frame's caption must equal the table's first text.
            EXPECT_EQ(frames[frame], row->second[0]);
            for (const char* part : {"_BClose", "_LArrow", "_BReadComments"})
                EXPECT_TRUE(objects.count(frame + part)) << part;
        }
    // Exact counts: extra rows or frames fail even when every level has its own.
    EXPECT_EQ(rows.size(), levels) << "comments for levels that do not exist";
    EXPECT_EQ(frames.size(), levels) << "frames for levels that do not exist";
}

}  // namespace
