#include "data/IniFile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/KovStrings.h"

namespace {
std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}
}  // namespace

void TIniFile::Load(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    Parse(text.str());
}

void TIniFile::Parse(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string raw;
    std::string section;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        TLine line{raw, section, {}, {}};
        std::string t = Trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = Trim(t.substr(1, t.size() - 2));
            line.Section = section;
        } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
            size_t eq = t.find('=');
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
    for (const TLine& line : lines_) out += line.Text + "\r\n";
    return out;
}

void TIniFile::Save(const std::string& fileName) const {
    std::string temp = fileName + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Text();
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw std::runtime_error("Can not write " + fileName);
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        throw std::runtime_error("Can not write " + fileName);
    }
}

const TIniFile::TLine* TIniFile::Find(const std::string& section, const std::string& key) const {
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
    const std::string& v = line->Value;
    const char* begin = v.data();
    if (!v.empty() && v[0] == '+') ++begin;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(begin, v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size() || begin == v.data() + v.size())
        return fallback;
    return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    for (TLine& line : lines_) {
        if (!line.Key.empty() && SameText(line.Section, section) && SameText(line.Key, key)) {
            line.Value = value;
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
        if (!Trim(lines_[i].Text).empty()) insertAt = i + 1;
    }
    if (!found) {
        if (!lines_.empty() && !Trim(lines_.back().Text).empty())
            lines_.push_back(TLine{"", lines_.back().Section, {}, {}});
        lines_.push_back(TLine{"[" + section + "]", section, {}, {}});
        insertAt = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<long>(insertAt),
                  TLine{key + "=" + value, section, key, value});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}
