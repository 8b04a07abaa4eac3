#pragma once
// A small INI file: "[Section]" lines and "Key=Value" lines. Reading keeps every line it does not
// understand, so writing the file back changes only the keys that were written.
#include <cstdint>
#include <string>
#include <vector>

#include "data/SafeFile.h"

class TIniFile {
  public:
    // A missing or unreadable file reads as empty; the answer tells which. A file holding a zero
    // byte is no text file and counts as unreadable. Keys and values are trimmed (TrimView).
    TFileRead Load(const std::string& fileName);
    void Parse(const std::string& text);
    std::string Text() const;
    // Writes through the crash-safe writer (data/SafeFile). Throws std::runtime_error on failure,
    // leaving the old file as it was.
    void Save(const std::string& fileName) const;

    // Section and key names ignore ASCII case.
    bool HasKey(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // A value that is not a whole decimal number (ParseInteger: an optional sign and digits)
    // gives the fallback.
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
