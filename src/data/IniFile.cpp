/*
 * Reads, edits and writes INI text while keeping every line of the file as it was read. Parse
 * turns each line into a TLine that holds its text, the section it belongs to and, for key lines,
 * the trimmed key and value. Lookups go through Find, and WriteString either rewrites a key line
 * or inserts a new one. Text therefore gives back the lines that were not changed word for word,
 * each ending in CRLF.
 */
#include "data/IniFile.h"

#include <sstream>
#include <stdexcept>

#include "data/KovStrings.h"

TFileRead TIniFile::Load(const std::string& fileName) {
    std::string text;
    TFileRead result = ReadWholeFile(fileName, text);
    // A zero byte is in no text file: such a file is not an INI file (a crash of an older writer
    // can leave a file of zeros), and is treated like one that cannot be read.
    if (result == TFileRead::Read && text.find('\0') != std::string::npos) {
        // The file then parses as empty, so every lookup falls back.
        result = TFileRead::Unreadable;
        text.clear();
    }
    Parse(text);
    return result;
}

void TIniFile::Parse(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string raw;
    std::string section;
    // Every raw line is kept, even comments and blank lines. Lines before the first header get
    // section "".
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        TLine line{raw, section, {}, {}};
        std::string t = Trim(raw);
        // A header line carries its own name as its section, so a key inserted right after it
        // belongs to that section.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = Trim(t.substr(1, t.size() - 2));
            line.Section = section;
        } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
            size_t eq = t.find('=');
            // A line with no '=', or one that starts with '=', stays a plain line with no key and
            // is never found.
            if (eq != std::string::npos && eq > 0) {
                line.Key = Trim(t.substr(0, eq));
                line.Value = Trim(t.substr(eq + 1));
            }
        }
        lines_.push_back(std::move(line));
    }
}

std::string TIniFile::Text() const {
    std::string out;
    // Every line ends in CRLF, so a file read with LF ends is written back with CRLF.
    for (const TLine& line : lines_) out += line.Text + "\r\n";
    return out;
}

void TIniFile::Save(const std::string& fileName) const {
    try {
        WriteFileSafely(fileName, Text());
    } catch (const std::exception& e) {
        // A failure keeps the inner message behind "Can not write ".
        throw std::runtime_error(std::string("Can not write ") + e.what());
    }
}

const TIniFile::TLine* TIniFile::Find(const std::string& section, const std::string& key) const {
    // Section and key match without regard to case, and the first matching line wins, so a
    // duplicate key later in the file is never read or changed.
    for (const TLine& line : lines_)
        if (!line.Key.empty() && SameText(line.Section, section) && SameText(line.Key, key))
            return &line;
    return nullptr;
}

bool TIniFile::HasKey(const std::string& section, const std::string& key) const {
    return Find(section, key) != nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    const TLine* line = Find(section, key);
    return line ? line->Value : fallback;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t fallback) const {
    const TLine* line = Find(section, key);
    if (!line) return fallback;
    // value starts as fallback, so fallback comes back unless ParseInteger stores a number in it.
    int32_t value = fallback;
    ParseInteger(line->Value, value);
    return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    for (TLine& line : lines_) {
        if (!line.Key.empty() && SameText(line.Section, section) && SameText(line.Key, key)) {
            line.Value = value;
            // The rewritten line loses any spacing it had around '='.
            line.Text = line.Key + "=" + value;
            return;
        }
    }
    // A new key goes to the end of its section; a new section to the end of the file.
    size_t insertAt = lines_.size();
    bool found = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!SameText(lines_[i].Section, section)) continue;
        found = true;
        // insertAt follows the last non-blank line of the section, so a new key goes in before the
        // blank lines that separate it from the next section.
        if (!Trim(lines_[i].Text).empty()) insertAt = i + 1;
    }
    if (!found) {
        if (!lines_.empty() && !Trim(lines_.back().Text).empty())
            lines_.push_back(TLine{"", lines_.back().Section, {}, {}});
        lines_.push_back(TLine{"[" + section + "]", section, {}, {}});
        insertAt = lines_.size();
    }
    // Example: for the lines "[A]", "a=1", "", "[B]", writing key b to section A inserts "b=..."
    // at index 2, between "a=1" and the blank line.
    lines_.insert(lines_.begin() + static_cast<long>(insertAt),
                  TLine{key + "=" + value, section, key, value});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}
