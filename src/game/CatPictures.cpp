/*
 * Reads the cat picture table line by line into TCatPictureInfo records and derives cache file
 * names from them. IsCatCacheOf recognises any name that begins with a picture's name and a dot,
 * so every cache of that picture can be found whatever its size, stamp or format. A bad line is
 * reported with its 1-based number and skipped, and the rest of the table still loads.
 */
#include "game/CatPictures.h"

#include <sstream>

#include "data/KovStrings.h"

namespace {

// Accepts 1 .. 32 letters, digits, '_', '-' and '.', with no leading dot and no "..". So "a.b.png"
// passes while ".x" and "a..b" fail, and no slash or space can pass.
bool PlainEntryName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.front() != '.' && name.find("..") == std::string::npos;
}

bool HexStamp(const std::string& s) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

std::vector<TCatPictureInfo> ParseCatPictureTable(const std::string& text,
                                                  std::vector<std::string>& faults) {
    std::vector<TCatPictureInfo> table;
    std::istringstream in(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        // The count includes blank and comment lines, so a reported number is the line's own place
        // in the text.
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, width, height, stamp, extra;
        if (!(words >> name)) continue;  // blank or comment
        words >> width >> height >> stamp;
        const auto fault = [&](const std::string& why) {
            faults.push_back("line " + std::to_string(number) + ": " + why);
        };
        // With fewer than four words, stamp stays empty; with more, extra is filled. The checks
        // run in this order, and only the first that fails is reported for a line.
        if (words >> extra || stamp.empty()) {
            fault("not \"name width height stamp\"");
            continue;
        }
        TCatPictureInfo info;
        info.Name = name;
        if (!ParseInteger(width, info.Width) || !ParseInteger(height, info.Height)) {
            fault("the size " + width + " x " + height + " is no number");
            continue;
        }
        if (info.Width < 1 || info.Width > 16384 || info.Height < 1 || info.Height > 16384) {
            fault("the size " + width + " x " + height + " is out of range");
            continue;
        }
        if (!PlainEntryName(name)) {
            fault("\"" + name + "\" is no picture name");
            continue;
        }
        if (!HexStamp(stamp)) {
            fault("the stamp " + stamp + " is not 8 hex digits");
            continue;
        }
        info.Stamp = stamp;
        bool twice = false;
        // The first line with a name wins; a later line with the same name is reported and
        // dropped.
        for (const TCatPictureInfo& other : table) twice |= other.Name == name;
        if (twice) {
            fault(name + " is listed twice");
            continue;
        }
        table.push_back(std::move(info));
    }
    return table;
}

std::string CatCacheFileName(const TCatPictureInfo& info, const std::string& formatName) {
    return info.Name + "." + std::to_string(info.Width) + "x" + std::to_string(info.Height) + "." +
           info.Stamp + "." + formatName;
}

// True when fileName starts with picture, a dot and at least one more character. For
// "cat_idle1.png", "cat_idle1.png.x" matches, while "cat_idle1.png." and "cat_idle1.png2.x" do
// not.
bool IsCatCacheOf(const std::string& fileName, const std::string& picture) {
    return fileName.size() > picture.size() + 1 &&
           fileName.compare(0, picture.size(), picture) == 0 && fileName[picture.size()] == '.';
}
