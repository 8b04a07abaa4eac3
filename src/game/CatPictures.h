#pragma once
// The cat's large animation strips are not kept for the whole run: they are loaded as the game's
// state needs them, and a raw copy in the picture format of the display is kept in the game
// folder's "temp" so that the next load skips decoding. The archive entry "CatPictures.dat"
// (written by the content build) gives each strip's size and a stamp of its content; both are
// part of the cache file's name, so a changed picture never reads a cache made from another one.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kCatPictureTableEntry = "CatPictures.dat";

struct TCatPictureInfo {
    std::string Name;  // archive entry
    int32_t Width = 0, Height = 0;
    std::string Stamp;  // 8 hex digits
};

// Reads the table: one "name width height stamp" a line, "#" starts a comment. A line that does
// not read (a size outside 1 .. 16384, a stamp that is not 8 hex digits, a name that is not a
// plain entry name, a name given twice) is left out and described in faults.
std::vector<TCatPictureInfo> ParseCatPictureTable(const std::string& text,
                                                  std::vector<std::string>& faults);

// The cache file's name inside "temp": picture, size, stamp and pixel format,
// e.g. "cat_idle1.png.612x456.0a1b2c3d.B8G8R8".
std::string CatCacheFileName(const TCatPictureInfo& info, const std::string& formatName);

// Whether fileName (a name inside "temp") is a cache of the picture, of whatever size, stamp or
// format, including the spelling without size and stamp.
bool IsCatCacheOf(const std::string& fileName, const std::string& picture);
