/*
 * Turns the file names of the language folder into button entries and overlay lists, places the
 * buttons in two columns, and picks a language code from a stored value or from the desktop's
 * locale settings. LanguageButtonFiles keeps the numbered files and orders them by number.
 * LanguageOverlayFiles selects files by their three-letter prefix. LanguageFromDesktop gathers
 * locales in priority order, maps each to a file code through kLanguageNames in CodeOfLocale, and
 * answers the first code that has a file.
 */
#include "meta/Languages.h"

#include <algorithm>
#include <charconv>

#include "data/KovStrings.h"

namespace {

// Two-letter language codes of locales and the codes of the language files.
struct TLanguageName {
    const char* Locale;
    const char* Code;
};
constexpr TLanguageName kLanguageNames[] = {
    {"en", "ENU"}, {"de", "DEU"}, {"ru", "RUS"}, {"fr", "FRA"}, {"es", "ESN"}, {"it", "ITA"},
    {"pl", "PLK"}, {"nl", "NLD"}, {"pt", "PTB"}, {"uk", "UKR"}, {"cs", "CSY"}, {"sv", "SVE"},
    {"fi", "FIN"}, {"da", "DAN"}, {"nb", "NOR"}, {"hu", "HUN"}, {"tr", "TRK"}, {"ja", "JPN"},
};

std::optional<std::string> CodeOfLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        return std::nullopt;
    // The language is the text before the first "_", "-", "." or "@", lower-cased: "de_DE.UTF-8"
    // gives "de" and "pt-BR" gives "pt". With none of these characters, the whole string is taken.
    const std::string language = LowerCase(locale.substr(0, locale.find_first_of("_-.@")));
    for (const TLanguageName& n : kLanguageNames)
        if (language == n.Locale) return std::string(n.Code);
    return std::nullopt;
}

}  // namespace

bool IsLanguageFile(const std::string& name) {
    return name.size() >= 3 && LowerCase(name.substr(name.size() - 3)) == "lng";
}

std::vector<TLanguageFile> LanguageButtonFiles(const std::vector<std::string>& names,
                                               std::vector<std::string>& skipped) {
    std::vector<TLanguageFile> files;
    for (const std::string& name : names) {
        if (!IsLanguageFile(name) || LowerCase(name).find("scn") != std::string::npos) continue;
        const size_t underscore = name.find('_');
        const size_t dot = name.find('.');
        int32_t order = 0;
        // At least one character must lie between the first "_" and the first ".". "ENU_1.lng"
        // gives the digits "1", while "ENU.lng" and "ENU_.lng" go to skipped.
        bool numbered = name.size() >= 3 && underscore != std::string::npos &&
                        dot != std::string::npos && underscore < dot && dot - underscore > 1;
        if (numbered) {
            const char* first = name.data() + underscore + 1;
            const char* last = name.data() + dot;
            // The whole span must parse and fit an int32_t, so "ENU_1a.lng" and an over-long
            // number are skipped. A leading minus parses, but order >= 0 refuses it.
            const auto [end, error] = std::from_chars(first, last, order);
            numbered = error == std::errc() && end == last && order >= 0;
        }
        if (!numbered) {
            skipped.push_back(name);
            continue;
        }
        files.push_back({name, UpperCase(name.substr(0, 3)), order});
    }
    // Equal numbers keep the order of names, so DEU_2 stays before FRA_2 when it was listed first.
    std::stable_sort(
        files.begin(), files.end(),
        [](const TLanguageFile& a, const TLanguageFile& b) { return a.Order < b.Order; });
    return files;
}

std::vector<std::string> LanguageOverlayFiles(const std::vector<std::string>& names,
                                              const std::string& code) {
    std::vector<std::string> files;
    for (const std::string& name : names)
        if (IsLanguageFile(name) && name.size() >= 3 && SameText(name.substr(0, 3), code))
            files.push_back(name);
    return files;
}

// Rows are 24 apart. For i=6 the result is first.Y + 144 - 144, the top row of the second column,
// and i=7 is 24 below that.
TPoint LanguageButtonPlace(int32_t i, TPoint first) {
    if (i <= 5) return {first.X, first.Y + 24 * i};
    return {first.X + 200, first.Y + 24 * i - 144};
}

std::optional<std::string> StoredLanguageCode(const std::string& value) {
    if (value.empty()) return std::nullopt;
    return UpperCase(value.substr(0, 3));
}

std::optional<std::string> LanguageFromDesktop(
    const std::vector<std::string>& preferredLocales,
    const std::function<std::optional<std::string>(const char*)>& environment,
    const std::vector<std::string>& availableCodes) {
    std::vector<std::string> asked = preferredLocales;
    if (environment) {
        if (const auto language = environment("LANGUAGE"); language && !language->empty()) {
            size_t start = 0;
            // Splits at colons: "de:fr" gives "de" and then "fr". A trailing colon or "::" adds
            // "", which CodeOfLocale rejects.
            while (start <= language->size()) {
                const size_t end = language->find(':', start);
                asked.push_back(language->substr(start, end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const auto value = environment(name); value && !value->empty()) {
                asked.push_back(*value);
                // The first one set decides, as the C library reads them.
                break;
            }
    }
    // The order of asked decides, not the order of availableCodes. Locale "de_AT" with available
    // "deu" answers "DEU".
    for (const std::string& locale : asked) {
        const std::optional<std::string> code = CodeOfLocale(locale);
        if (!code) continue;
        for (const std::string& available : availableCodes)
            if (SameText(available, *code)) return UpperCase(available);
    }
    return std::nullopt;
}
