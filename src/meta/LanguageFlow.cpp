// The interface language: the stored choice in the settings file, the language window's buttons
// made from the files of "lng", laying a language over the interface and the texts the code
// builds, and the language window's OK.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "data/IniFile.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "meta/Languages.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"

namespace {
// The settings file keeps the language under the key the game has always used.
const char* const kSettingsKey = "Software\\Quintaro\\ZorvanOne";
// The key under kSettingsKey that holds the three-letter language code.
const char* const kLangStr = "LangStr";
// The English radio button: every new language button is copied from it and starts from its place.
const char* const kTemplateButton = "WLanguage_RBENU";
// Each button is named this prefix plus a three-letter code; the prefix has 12 characters, which
// is why WLanguage_BOk_MouseUp reads the code at 12.
const char* const kButtonPrefix = "WLanguage_RB";

// Gives the value of an environment variable, or nothing when it is unset; LanguageFromDesktop
// uses it to look variables up.
std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}
}  // namespace

std::string TKovGameEngine::SettingsFileName() const {
    return UserPath(TUserFileKind::Settings, "settings.cfg");
}

// The regular files in AppPath/lng; subfolders are left out. A missing folder gives an empty list,
// and an error while reading stops the listing with the names found up to that point.
std::vector<std::string> TKovGameEngine::LanguageFolderNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    const std::string dir = GamePath(AppPath, "lng");
    if (!std::filesystem::is_directory(dir, ec)) return names;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    // The same order on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The order matters: the stored code must be known before the buttons exist, and the buttons must
// exist before ChangeLanguage checks the one for the code.
void TKovGameEngine::ReadLanguageSettings() {
    LoadReg();
    MakeLanguageButtons();
    ChangeLanguage();
}

void TKovGameEngine::LoadReg() {
    KovGuard("Exception Error in TKovGameEngine.LoadReg.", [&] {
        TIniFile ini;
        const std::string file = SettingsFileName();
        // An unreadable file is set aside and logged, and reading goes on with an empty settings
        // file, so the desktop fallback below is used.
        if (ini.Load(file) == TFileRead::Unreadable) {
            const std::string aside = SetFileAside(file);
            WriteLog("The settings file " + file + " can not be read" +
                     (aside.empty() ? std::string("") : "; it is kept as " + aside));
        }
        std::optional<std::string> code;
        if (ini.HasKey(kSettingsKey, kLangStr))
            code = StoredLanguageCode(ini.ReadString(kSettingsKey, kLangStr, ""));
        if (!code) {
            // Nothing stored: the desktop's language when there is a file for it. It is not
            // stored, so that a later change of the desktop's language is followed.
            std::vector<std::string> available;
            for (const std::string& name : LanguageFolderNames())
                if (IsLanguageFile(name) && name.size() >= 3)
                    available.push_back(UpperCase(name.substr(0, 3)));
            code = LanguageFromDesktop(platform_.PreferredLocales(), ProcessEnvironment, available);
        }
        // When neither the settings nor the desktop give a code, LanguageCode keeps the value it
        // already had.
        if (code) LanguageCode = *code;
        // What the options window's Cancel returns to: the language the game started in.
        PreviousLanguageCode = LanguageCode;
    });
}

void TKovGameEngine::SaveLanguageToReg() {
    KovGuard("Exception Error in TKovGameEngine.SaveLanguageToReg.", [&] {
        // A code of two characters or fewer is not stored, and only the first three characters of
        // a longer one are written.
        if (LanguageCode.size() <= 2) return;
        TIniFile ini;
        const std::string file = SettingsFileName();
        if (ini.Load(file) == TFileRead::Unreadable) {
            // Never written over: the next load sets it aside.
            WriteLog("The settings file " + file + " can not be read; the language is not stored");
            return;
        }
        ini.WriteString(kSettingsKey, kLangStr, LanguageCode.substr(0, 3));
        ini.Save(file);
    });
}

void TKovGameEngine::MakeLanguageButtons() {
    KovGuard("Exception error in TKovGameEngine.MakeLanguageButtons!", [&] {
        if (!InterfaceEngine) return;
        const std::vector<std::string> names = LanguageFolderNames();
        if (names.empty()) return;
        std::vector<std::string> skipped;
        // Files whose names have no order number are returned in skipped and logged below; they
        // get no button.
        const std::vector<TLanguageFile> files = LanguageButtonFiles(names, skipped);
        for (const std::string& name : skipped)
            WriteLog("The language file " + name +
                     " has no order number in its name; it gets no button.");
        TKovObject* model = InterfaceEngine->FindObject(kTemplateButton);
        // With no template button or no language window, no buttons are made; the log line is
        // written only when there were files to make buttons for.
        if (!model || !InterfaceEngine->FindObject("WLanguage")) {
            if (!files.empty()) WriteLog("The language window or its English button is missing.");
            return;
        }
        const TPoint first{StrToIntLoose(model->GetProperty("Left")),
                           StrToIntLoose(model->GetProperty("Top"))};
        int32_t made = 0;
        for (const TLanguageFile& file : files) {
            // English needs no new button: the template itself is the English button.
            if (file.Code == "ENU") continue;
            const std::string name = kButtonPrefix + file.Code;
            // Two files of one language share its button.
            if (InterfaceEngine->FindObject(name)) continue;
            const int32_t index =
                InterfaceEngine->CreateObject(name, "WLanguage", "TKovRadioButton");
            TKovObject* button = InterfaceEngine->ObjectAt(index);
            if (!button) continue;
            // made counts only the buttons actually created, so a failed creation leaves no gap in
            // the places.
            ++made;
            for (const TKovPropInfo* prop : model->ClassInfo().Properties()) {
                if (prop->Name == "Name") continue;
                try {
                    // Every property of the template except Name is copied, so a new button looks
                    // and behaves like the English one.
                    button->SetProperty(prop->Name, model->GetProperty(prop->Name));
                } catch (const std::exception&) {
                    // A property that is read-only or write-only is not copied.
                }
            }
            const TPoint place = LanguageButtonPlace(made, first);
            // The template may be checked, so each copy is unchecked; ChangeLanguage checks the
            // button of the current language.
            button->SetProperty("Checked", "False");
            // Until a language file names it, the button shows the code.
            button->SetProperty("Caption", file.Code);
            button->SetProperty("Left", std::to_string(place.X));
            button->SetProperty("Top", std::to_string(place.Y));
        }
        // New objects exist only after creation, so links between objects are rebuilt and the
        // window is laid out again.
        InterfaceEngine->RebuildLinks();
        if (auto* form = dynamic_cast<TKovForm*>(InterfaceEngine->FindObject("WLanguage")))
            form->Realign();
    });
}

void TKovGameEngine::ChangeLanguage() {
    KovGuard("Exception error in TKovGameEngine.ChangeLanguage!", [&] {
        if (!InterfaceEngine) return;
        const std::vector<std::string> names = LanguageFolderNames();
        if (!names.empty()) {
            std::vector<std::string> files = LanguageOverlayFiles(names, LanguageCode);
            // With no file for the code, English is used instead and stored. If Cancel would have
            // gone back to the same missing language, it goes back to English too.
            if (files.empty()) {
                WriteLog("No language file for " + LanguageCode + "; English is used.");
                if (SameText(PreviousLanguageCode, LanguageCode)) PreviousLanguageCode = "ENU";
                LanguageCode = "ENU";
                SaveLanguageToReg();
                files = LanguageOverlayFiles(names, LanguageCode);
            }
            // The previous language is undone even when the new one has nothing to lay over.
            InterfaceEngine->RestoreModified();
            // The overlay files are loaded from lng in the order that LanguageOverlayFiles
            // returns. When the lng folder is empty, none are loaded, but the button and the built
            // captions are still updated below.
            for (const std::string& file : files) {
                InterfaceEngine->RestoreModified();
                InterfaceEngine->LoadOverlay(GamePath(AppPath, "lng/" + file));
            }
        }
        // Checks the radio button of the language now in use, so the language window opens on it.
        SetInterfaceProperty(kButtonPrefix + UpperCase(LanguageCode), "Checked", "True");
        // Captions made by the code are not in the language files, so they are set again after the
        // overlays.
        RefreshBuiltCaptions();
        InterfaceEngine->RealignForms();
    });
}

// InterfaceEngine must be set; ChangeLanguage checks it before calling. The level text is the
// scene, a dash and the one-based level number: scene 2 with LevelIndex 0 reads "2 - 1".
void TKovGameEngine::RefreshBuiltCaptions() {
    const std::string score = std::to_string(Game.Score);
    const std::string level =
        std::to_string(Game.Scene) + " - " + std::to_string(Game.LevelIndex + 1);
    SetInterfaceProperty("WChangePlayer_LScoreCount", "Caption", score);
    SetInterfaceProperty("WGame_LScoreCount", "Caption", score);
    SetInterfaceProperty("WChangePlayer_LLevelCount", "Caption", level);
    SetInterfaceProperty("WGame_LLevelCount", "Caption", level);
    if (Players) {
        const bool inProgress = Players->CurrentProgress().InProgress();
        // The mode flags show only while a game is in progress: Mode 2 shows TFNormal and Mode 1
        // shows TFNoLose.
        SetInterfaceProperty("WChangePlayer_TFNormal", "Visible",
                             inProgress && Game.Mode == 2 ? "True" : "False");
        SetInterfaceProperty("WChangePlayer_TFNoLose", "Visible",
                             inProgress && Game.Mode == 1 ? "True" : "False");
        UpdateWelcome();
    }
    // The map's caption and the level loading text are made of the language's words too.
    if (InterfaceEngine->FindObject("WBetweenLevel_LLevel"))
        SetInterfaceProperty("WBetweenLevel_LLevel", "Caption", LevelCaptionText());
    // The level loading window reuses the caption of WGameLoading_LLoading, so it follows the
    // language laid over that label.
    if (InterfaceEngine->FindObject("WLoadLevel_LLoadLevelText"))
        SetInterfaceProperty("WLoadLevel_LLoadLevelText", "Caption",
                             GetInterfaceProperty("WGameLoading_LLoading", "Caption"));
}

void TKovGameEngine::WLanguage_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WLanguage_BOk_MouseUp!", [&] {
        if (!InterfaceEngine) return;
        std::string code;
        auto* form = dynamic_cast<TKovForm*>(InterfaceEngine->FindObject("WLanguage"));
        // The first checked radio button of the language window gives the code. For example,
        // WLanguage_RBDEU gives "DEU". Names shorter than 15 characters are passed over.
        for (int32_t i = 0; form && i < InterfaceEngine->ObjectCount() && code.empty(); ++i) {
            auto* button = dynamic_cast<TKovRadioButton*>(InterfaceEngine->ObjectAt(i));
            if (button && button->Parent == form && button->Checked && button->Name.size() >= 15)
                code = UpperCase(button->Name.substr(12, 3));
        }
        // Choosing the language already in use, in any letter case, changes nothing. Otherwise the
        // old code is kept for Cancel, and the new one is laid over the interface and stored.
        if (!code.empty() && !SameText(code, LanguageCode)) {
            PreviousLanguageCode = LanguageCode;
            LanguageCode = code;
            ChangeLanguage();
            SaveLanguageToReg();
        }
        InterfaceEngine->HideTopModal();
        InvalidateWholeScreen();
        // The scene is drawn only when the surface engine and the display are ready. The screen is
        // invalidated again afterwards so that the next frame redraws all of it.
        if (SurfEngine && displayReady_) DrawScene();
        InvalidateWholeScreen();
    });
}
