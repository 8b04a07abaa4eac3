#pragma once
// The interface languages as files of the folder "lng": which files count, the buttons of the
// language window and their places, the overlays of a language, and the language the desktop
// asks for when none is stored. Plain functions over file names; the main form lists the folder.
//
// A language file is named code, "_", order number, ".", "lng" ("ENU_1.lng", "DEU_2.lng"): it
// counts when its lower-cased name ends in "lng"; the code is its first three characters.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/KovTypes.h"

struct TLanguageFile {
    std::string FileName;
    std::string Code;  // the first three characters, upper-case
    int32_t Order = 0;
};

bool IsLanguageFile(const std::string& name);

// The files that get a button: language files whose lower-cased name holds no "scn" and whose
// order number (between the first "_" and the first ".") is a decimal number; the others of the
// language files are named in skipped (a bad number must not stop the start). Ordered by number,
// files of equal numbers in the order given.
std::vector<TLanguageFile> LanguageButtonFiles(const std::vector<std::string>& names,
                                               std::vector<std::string>& skipped);

// Every language file of the code (first three characters, ignoring case), "scn" files too, in
// the order given: each is laid over after the previous one is undone.
std::vector<std::string> LanguageOverlayFiles(const std::vector<std::string>& names,
                                              const std::string& code);

// The place of the i-th button made (from 1) from the place of the first one, "WLanguage_RBENU":
// five below it, then a second column 200 to the right starting at the top row.
TPoint LanguageButtonPlace(int32_t i, TPoint first);

// The stored "LangStr" value as a code: its first three characters, upper-case; none for an
// empty value. A value without a language file later falls back to English.
std::optional<std::string> StoredLanguageCode(const std::string& value);

// The language the desktop asks for, among the codes that have files: the desktop's preferred
// locales first, then LANGUAGE (a colon list), LC_ALL, LC_MESSAGES and LANG. A locale reads as
// its language ("de_DE.UTF-8" is German); "C" and "POSIX" ask for none. None when nothing
// asked for has a file.
std::optional<std::string> LanguageFromDesktop(
    const std::vector<std::string>& preferredLocales,
    const std::function<std::optional<std::string>(const char*)>& environment,
    const std::vector<std::string>& availableCodes);
