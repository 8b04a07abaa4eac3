#pragma once
// A small INI file: "[Section]" lines and "Key=Value" lines. Reading keeps every line it does not
// understand, so writing the file back changes only the keys that were written.
#include <cstdint>
#include <string>
#include <vector>

class TIniFile {
  public:
    // A missing or unreadable file reads as empty.
    void Load(const std::string& fileName);
    void Parse(const std::string& text);
    std::string Text() const;
    // Writes to a temporary file beside it and renames it over the old one. Throws on failure.
    void Save(const std::string& fileName) const;

    // Section and key names ignore ASCII case.
    bool HasKey(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // A value that is not a whole decimal number (blanks around it allowed) gives the fallback.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);

  private:
    struct TLine {
        std::string Text;     // the line as read (or written)
        std::string Section;  // the section it belongs to
        std::string Key;      // empty for section heads, comments and blank lines
        std::string Value;
    };
    const TLine* Find(const std::string& section, const std::string& key) const;
    std::vector<TLine> lines_;
};
