// Interface languages: which files of "lng" make buttons and in which order, which language the
// game starts in (stored, from the desktop, or English), and a language laid over the game's own
// interface file with the options window's Cancel returning to the one before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/IniFile.h"
#include "meta/Languages.h"
#include "support/ContentEngine.h"
#include "support/Files.h"

namespace {

// Only names ending in .lng, in any case, that have a code, an underscore and a non-negative whole
// number make buttons. The sort is by that number and keeps the given order for ties, so DEU:2
// stays ahead of NLD:2. Bad .lng names are reported in skipped, while readme.txt and the _scn file
// are dropped without being listed.
TEST(LanguageFiles, ButtonsComeInTheOrderOfTheFilesNumbersWithoutScnFilesOrBadNames) {
    std::vector<std::string> skipped;
    const std::vector<TLanguageFile> files =
        LanguageButtonFiles({"RUS_3.lng", "ENU_1.lng", "readme.txt", "DEU_2.LNG", "FRA_scn.lng",
                             "ITA_x.lng", "ESN2.lng", "NLD_2.lng", "PLK_-4.lng", "deu_7.lng"},
                            skipped);
    std::vector<std::string> order;
    for (const TLanguageFile& f : files) order.push_back(f.Code + ":" + std::to_string(f.Order));
    // Equal numbers keep the order given; the code is upper-case whatever the name's case.
    EXPECT_EQ(order, (std::vector<std::string>{"ENU:1", "DEU:2", "NLD:2", "RUS:3", "DEU:7"}));
    EXPECT_EQ(skipped, (std::vector<std::string>{"ITA_x.lng", "ESN2.lng", "PLK_-4.lng"}));
}

// Every .lng file whose code matches, in any case, is laid over, the _scn one included. DEU.txt is
// not a .lng file and is left out, and a code with no file gives an empty list.
TEST(LanguageFiles, EveryFileOfALanguageIsLaidOverScnFilesToo) {
    EXPECT_EQ(LanguageOverlayFiles({"DEU_2.lng", "deu_scn.lng", "DEU.txt", "ENU_1.lng"}, "deu"),
              (std::vector<std::string>{"DEU_2.lng", "deu_scn.lng"}));
    EXPECT_TRUE(LanguageOverlayFiles({"ENU_1.lng"}, "RUS").empty());
}

// Buttons 1 to 5 sit 24 pixels apart below the first, so button 5 is at 50 + 24*5 = 170. Button 6
// starts a second column 200 to the right at the first's top, and button 7 is 24 below that.
TEST(LanguageFiles, FiveButtonsGoBelowTheFirstThenASecondColumnFromTheTop) {
    const TPoint first{30, 50};
    EXPECT_EQ(LanguageButtonPlace(1, first), (TPoint{30, 74}));
    EXPECT_EQ(LanguageButtonPlace(5, first), (TPoint{30, 170}));
    EXPECT_EQ(LanguageButtonPlace(6, first), (TPoint{230, 50}));
    EXPECT_EQ(LanguageButtonPlace(7, first), (TPoint{230, 74}));
}

// The environment comes from a map through a lookup function, so the real variables are never
// read. A locale counts only when its three-letter code is among the available files. C and POSIX
// give no language, LC_ALL and LC_MESSAGES go before LANG, LANGUAGE is tried in its order, and the
// preferred list goes before LANG.
TEST(LanguageFiles, TheDesktopsLanguageCountsOnlyWithAFile) {
    using TEnv = std::map<std::string, std::string>;
    struct TCase {
        const char* what;
        std::vector<std::string> preferred;
        TEnv env;
        std::vector<std::string> available;
        std::optional<std::string> code;
    } cases[] = {
        {"German locale, German file", {}, {{"LANG", "de_DE.UTF-8"}}, {"ENU", "DEU"}, "DEU"},
        {"German locale, no German file", {}, {{"LANG", "de_DE.UTF-8"}}, {"ENU"}, std::nullopt},
        {"a list: the first with a file",
         {},
         {{"LANGUAGE", "ru:de"}},
         {"ENU", "DEU", "RUS"},
         "RUS"},
        {"a list passes over what has no file", {}, {{"LANGUAGE", "fr:de"}}, {"DEU"}, "DEU"},
        {"C", {}, {{"LANG", "C"}}, {"ENU", "DEU"}, std::nullopt},
        {"POSIX in LC_ALL wins over LANG",
         {},
         {{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}},
         {"DEU"},
         std::nullopt},
        {"LC_MESSAGES before LANG",
         {},
         {{"LC_MESSAGES", "ru_RU"}, {"LANG", "de_DE"}},
         {"DEU", "RUS"},
         "RUS"},
        {"the desktop's list first", {"de_AT"}, {{"LANG", "ru_RU"}}, {"DEU", "RUS"}, "DEU"},
        {"nothing set", {}, {}, {"DEU"}, std::nullopt},
    };
    for (const TCase& c : cases) {
        const TEnv env = c.env;
        // A name that is missing from the map reads as unset.
        auto lookup = [&env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(LanguageFromDesktop(c.preferred, lookup, c.available), c.code) << c.what;
    }
}

// The game's own interface file with language files of the test's making.
class Languages : public ContentEngine {
  protected:
    void SetUp() override {
        ContentEngine::SetUp();
        // The locale variables of the machine running the tests are cleared, so only what a test
        // sets is seen.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        // Three languages numbered 1 to 3, each giving WTitle_BOptions its own caption.
        std::filesystem::create_directories(dir_ / "lng");
        Lng("ENU_1.lng", "WTitle_BOptions", "Options");
        Lng("DEU_2.lng", "WTitle_BOptions", "Optionen");
        Lng("RUS_3.lng", "WTitle_BOptions", "Nastroiki");
    }
    void Lng(const std::string& file, const std::string& object, const std::string& caption) {
        // A minimal interface file with one label whose Caption the language sets on the named
        // object.
        std::ofstream(dir_ / "lng" / file)
            << "<KovInterface Version=\"1.0\"><o c=\"TKovLabel\"><p n=\"Name\">" << object
            << "</p><p n=\"Caption\">" << caption << "</p></o></KovInterface>\n";
    }
    void Store(const std::string& value) {
        // The settings file has a section named like a registry path and uses CRLF line ends;
        // LangStr holds the stored language.
        std::ofstream(dir_ / "settings.cfg")
            << "[Software\\Quintaro\\ZorvanOne]\r\nLangStr=" << value << "\r\n";
    }
    std::string Stored() const {
        TIniFile ini;
        ini.Load((dir_ / "settings.cfg").string());
        return ini.ReadString("Software\\Quintaro\\ZorvanOne", "LangStr", "<none>");
    }
    // Start-up's part: the interface, then the language settings.
    void Begin() {
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
        engine_.ReadLanguageSettings();
    }
    std::string Caption(const std::string& name) const {
        return engine_.GetInterfaceProperty(name, "Caption");
    }
};

TEST_F(Languages, TheStoredLanguageIsReadAsItsFirstThreeLettersAndAnUnknownOneBecomesEnglish) {
    struct TCase {
        const char* stored;  // nullptr: no settings file
        const char* language;
        const char* caption;
        const char* storedAfter;
    } cases[] = {
        {nullptr, "ENU", "Options", "<none>"},
        {"deu", "DEU", "Optionen", "deu"},
        {"RUSSIAN", "RUS", "Nastroiki", "RUSSIAN"},
        {"xyz", "ENU", "Options", "ENU"},  // no file: English, and stored
        {"de", "ENU", "Options", "ENU"},   // too short to be a code: no file either
    };
    // Each case starts with a fresh settings file and engine. The stored text is cut to three
    // letters and upper-cased, so RUSSIAN gives RUS, yet the stored value is kept as written.
    // "xyz" has no file and "de" is too short, so both fall back to English, which is then stored.
    // With no settings file, English is used and nothing is written.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        std::filesystem::remove(dir_ / "settings.cfg");
        if (c.stored) Store(c.stored);
        NewEngine();
        UseBuiltArchive(engine_, dir_);
        Begin();
        EXPECT_EQ(engine_.LanguageCode, c.language);
        // At start the previous language equals the current one, and the radio button named
        // WLanguage_RB plus the code is checked.
        EXPECT_EQ(engine_.PreviousLanguageCode, c.language);
        EXPECT_EQ(Caption("WTitle_BOptions"), c.caption);
        EXPECT_EQ(engine_.GetInterfaceProperty(std::string("WLanguage_RB") + c.language, "Checked"),
                  "True");
        EXPECT_EQ(Stored(), c.storedAfter);
    }
}

TEST_F(Languages, WithNothingStoredTheDesktopsLanguageIsTakenButNotStored) {
    setenv("LANG", "de_DE.UTF-8", 1);
    Begin();
    EXPECT_EQ(engine_.LanguageCode, "DEU");
    EXPECT_EQ(Caption("WTitle_BOptions"), "Optionen");
    // A language taken from LANG is applied but is not written to settings.cfg.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.cfg"));
}

TEST_F(Languages, TheButtonsFollowTheFilesAndABadNameStopsNothing) {
    Lng("ITA_x.lng", "WTitle_BOptions", "Opzioni");
    Lng("FRA_scn.lng", "WTitle_BOptions", "Options");
    Begin();
    const int32_t top = std::stoi(engine_.GetInterfaceProperty("WLanguage_RBENU", "Top"));
    // The buttons follow the file numbers, 24 pixels apart. ITA_x.lng and FRA_scn.lng make no
    // buttons, and the bad name is logged.
    EXPECT_EQ(std::stoi(engine_.GetInterfaceProperty("WLanguage_RBDEU", "Top")), top + 24);
    EXPECT_EQ(std::stoi(engine_.GetInterfaceProperty("WLanguage_RBRUS", "Top")), top + 48);
    EXPECT_EQ(engine_.InterfaceEngine->FindObject("WLanguage_RBITA"), nullptr);
    EXPECT_EQ(engine_.InterfaceEngine->FindObject("WLanguage_RBFRA"), nullptr);
    EXPECT_NE(Log().find("ITA_x.lng has no order number"), std::string::npos);
    // English, the starting language, is the checked one, so DEU is not.
    EXPECT_EQ(engine_.GetInterfaceProperty("WLanguage_RBDEU", "Checked"), "False");
}

TEST_F(Languages, TheLanguageWindowAppliesAtOnceAndTheOptionsCancelReturnsToTheOneBefore) {
    Begin();
    engine_.ShowInterfaceWindow("WOptions");
    engine_.ShowInterfaceWindow("WLanguage");
    engine_.SetInterfaceProperty("WLanguage_RBDEU", "Checked", "True");
    // OK applies and stores DEU at once and closes only the language window, leaving WOptions on
    // top.
    engine_.WLanguage_BOk_MouseUp();
    EXPECT_EQ(engine_.LanguageCode, "DEU");
    EXPECT_EQ(Caption("WTitle_BOptions"), "Optionen");
    EXPECT_EQ(Stored(), "DEU");
    EXPECT_EQ(engine_.TopWindowName(), "WOptions");
    // Cancel goes back to PreviousLanguageCode, still ENU, and stores that.
    engine_.WOptions_BCancel_MouseUp();
    EXPECT_EQ(engine_.LanguageCode, "ENU");
    EXPECT_EQ(Caption("WTitle_BOptions"), "Options");
    EXPECT_EQ(Stored(), "ENU");
    // Chosen again and confirmed with OK, it stays; a new start begins in it, and Cancel then
    // keeps it.
    engine_.SetInterfaceProperty("WLanguage_RBDEU", "Checked", "True");
    engine_.WLanguage_BOk_MouseUp();
    // Options OK keeps DEU. After a new start, Cancel has no earlier language to go back to and
    // leaves DEU.
    engine_.WOptions_BOk_MouseUp();
    NewEngine();
    UseBuiltArchive(engine_, dir_);
    Begin();
    EXPECT_EQ(engine_.LanguageCode, "DEU");
    engine_.WOptions_BCancel_MouseUp();
    EXPECT_EQ(engine_.LanguageCode, "DEU");
    EXPECT_EQ(Caption("WTitle_BOptions"), "Optionen");
}

TEST_F(Languages, ChoosingTheCurrentLanguageAgainOnlyClosesTheWindow) {
    Begin();
    engine_.ShowInterfaceWindow("WLanguage");
    // OK with ENU, which is already in use, closes the window without writing a settings file.
    engine_.WLanguage_BOk_MouseUp();
    EXPECT_EQ(engine_.LanguageCode, "ENU");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.cfg"));
    EXPECT_NE(engine_.TopWindowName(), "WLanguage");
}

}  // namespace
