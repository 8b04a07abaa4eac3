// The pictures kept for the whole run: content/surfaces.txt becomes the archive's "surfaces.dat",
// and every picture the code or an effect file names is loaded one way or another (that list, a
// level, a font or the interface), because a picture that is not loaded draws as nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "support/Files.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(ZV_TEST_DATA_DIR) / ".." / "..";

// Pictures the code names before their issue makes them. Whoever makes one adds it to
// content/surfaces.txt (or lets a level name it) and takes it off here.
const std::set<std::string> kStillToCome = {};

// The cat's animation strips: its loader keeps in memory those the game's state needs (the
// walking cat on the title, the idle cat and the reactions to the bonuses a level deals).
const std::set<std::string> kLoadedByTheCat = {
    "cat_idle1.png", "cat_walking1.png", "cat_flake1.png",
    "cat_play1.png", "cat_otrah1.png",   "cat_scared1.png",
};

std::string ReadText(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    std::istringstream in(ReadText(kRoot / "content" / "surfaces.txt"));
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.push_back(name);
    }
    return names;
}

// The string literals of C++ source text, comments left out.
std::vector<std::string> StringLiterals(const std::string& code) {
    std::vector<std::string> literals;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos) break;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (code[i] == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\') ++i;
        } else if (code[i] == '"') {
            std::string literal;
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\') ++i;
                if (i < code.size()) literal += code[i];
            }
            literals.push_back(literal);
        }
    }
    return literals;
}

bool IsPictureName(const std::string& s) {
    static const std::regex picture("[A-Za-z0-9-][A-Za-z0-9_-]*\\.(png|jpg)");
    return std::regex_match(s, picture);
}

// Every picture name in a text (levels and scenes name theirs in elements and attributes).
std::set<std::string> PictureNamesIn(const std::string& text, const char* extensions) {
    std::set<std::string> names;
    std::regex name(std::string("[A-Za-z0-9_-]+\\.(") + extensions + ")");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    return names;
}

class PictureList : public ::testing::Test {
  protected:
    void SetUp() override {
        // The build always packs it: without it the test fails, never passes unseen.
        ASSERT_TRUE(std::filesystem::exists(ZV_GAME_ARCHIVE))
            << "no packed archive " << ZV_GAME_ARCHIVE;
        archive_ = std::make_unique<TFileFolder>(ZV_GAME_ARCHIVE);
    }

    // An entry's text, deciphered with the level key when it is stored enciphered.
    std::string EntryText(const std::string& name, bool* enciphered = nullptr) {
        TMemoryStream* stream = archive_->Fetch(name);
        if (!stream) return {};
        // Plain XML begins with its first tag; an enciphered file with noise.
        std::string_view bytes = stream->View();
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        size_t first = bytes.find_first_not_of(" \t\r\n");
        bool plain = first == std::string_view::npos || bytes[first] == '<' ||
                     name.substr(name.size() - 4) != ".xml";
        if (enciphered) *enciphered = !plain;
        if (plain) return std::string(stream->View());
        TMemoryStream copy(stream->View()), out;
        CryptStream(copy, out, LevelKey());
        return std::string(out.View());
    }

    std::unique_ptr<TFileFolder> archive_;
};

TEST_F(PictureList, IsPackedAsSurfacesDatAndNamesOnlyPicturesOfTheArchive) {
    std::vector<std::string> names = ListNames();
    std::istringstream packed(EntryText("surfaces.dat"));
    std::vector<std::string> packedNames;
    std::string line;
    while (packed >> line) packedNames.push_back(line);
    EXPECT_EQ(packedNames, names);
    for (const std::string& name : names) {
        EXPECT_GE(archive_->IndexOf(name), 0) << name << " is listed but not in the archive";
        EXPECT_FALSE(kStillToCome.count(name)) << name << " is made: take it off kStillToCome";
    }
    for (const std::string& name : kStillToCome)
        EXPECT_LT(archive_->IndexOf(name), 0)
            << name << " is in the archive now: list it and take it off kStillToCome";
}

TEST_F(PictureList, EveryPictureTheCodeOrAnEffectNamesIsLoadedSomehow) {
    std::set<std::string> loaded;  // exact names: surfaces are looked up by exact name
    for (const std::string& name : ListNames()) loaded.insert(name);
    loaded.insert(kStillToCome.begin(), kStillToCome.end());
    loaded.insert(kLoadedByTheCat.begin(), kLoadedByTheCat.end());

    // Effect files: what their particle systems draw. Levels and scenes (the enciphered entries):
    // every picture they name and the pictures of the effects they name are loaded per level.
    std::map<std::string, std::set<std::string>> effectPictures;
    std::vector<std::string> levelTexts;
    static const std::regex resource("<Resource>\\s*([^<]*?)\\s*</Resource>");
    for (int32_t i = 0; i < archive_->Count(); ++i) {
        std::string name = archive_->EntryName(i);
        if (name.size() < 4 || name.substr(name.size() - 4) != ".xml") continue;
        bool enciphered = false;
        std::string text = EntryText(name, &enciphered);
        if (enciphered) {
            levelTexts.push_back(text);
        } else if (text.find("<ParticleEffect") != std::string::npos) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), resource);
                 it != std::sregex_iterator(); ++it)
                effectPictures[name].insert((*it)[1].str());
        } else if (text.find("<Font") != std::string::npos) {
            for (const std::string& picture : PictureNamesIn(text, "png|jpg"))
                loaded.insert(picture);
        }
    }
    for (const std::string& text : levelTexts) {
        for (const std::string& picture : PictureNamesIn(text, "png|jpg")) loaded.insert(picture);
        for (const std::string& effect : PictureNamesIn(text, "xml"))
            for (const auto& [file, pictures] : effectPictures)
                if (file == effect) loaded.insert(pictures.begin(), pictures.end());
    }
    // Shader pictures ("Shader*.png") are loaded as shaders at start-up, every one of them.
    for (int32_t i = 0; i < archive_->Count(); ++i)
        if (archive_->EntryName(i).rfind("Shader", 0) == 0) loaded.insert(archive_->EntryName(i));
    // The interface file names the pictures of its windows; they load with it.
    for (const std::string& picture : PictureNamesIn(EntryText("ZorvanOne.li"), "png|jpg"))
        loaded.insert(picture);

    for (const auto& [file, pictures] : effectPictures)
        for (const std::string& picture : pictures)
            if (!picture.empty()) {
                EXPECT_TRUE(loaded.count(picture))
                    << file << " draws " << picture
                    << ": list it in content/surfaces.txt, or let only levels name the effect";
            }

    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / "src")) {
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const std::string& literal : StringLiterals(ReadText(entry.path())))
            if (IsPictureName(literal)) {
                EXPECT_TRUE(loaded.count(literal))
                    << entry.path().filename().string() << " names " << literal
                    << ": list it in content/surfaces.txt (or, until it is made, in kStillToCome)";
            }
    }
}

TEST(PictureListReading, SourceTextGivesItsStringLiteralsWithoutComments) {
    std::vector<std::string> literals = StringLiterals(
        "// \"Commented.png\"\nName(\"A.png\"); /* \"B.png\" */ char q = '\"'; "
        "Say(\"say \\\"hi\\\"\"); Draw(\"C.jpg\");");
    EXPECT_EQ(literals, (std::vector<std::string>{"A.png", "say \"hi\"", "C.jpg"}));
    EXPECT_TRUE(IsPictureName("CubicPlate0.png"));
    EXPECT_FALSE(IsPictureName("_1.png"));  // a suffix joined to a name, not a name
    EXPECT_FALSE(IsPictureName("Logo.PNG"));
    EXPECT_FALSE(IsPictureName("temp/x.png"));
}

}  // namespace
