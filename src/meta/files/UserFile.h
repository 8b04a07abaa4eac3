#pragma once
// Reading a file of the player's that may hold anything, and setting aside one that cannot be
// used, so that it is kept for the player (or for a bug report) and never overwritten:
// - ReadUserFile refuses a file far larger than any the game writes by its size alone.
// - SetBadFileAside moves such a file to NAME.bad-STAMP; KeepBadCopy writes a copy there.
// - UserFileLog writes a line to the game's log and never fails: a log that cannot be written must
//   not stop the game from keeping a player's data.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/SafeFile.h"

// Far beyond any players or high-score file the game writes (a thousand players take a few
// hundred kilobytes).
inline constexpr uint64_t kMaxUserFileSize = 16ull * 1024 * 1024;

// Read, Missing, Unreadable or TooLarge (not read).
using TUserFileRead = TFileRead;

// Reads the whole file into bytes (cleared first) unless it is larger than maxSize, which is
// judged from its size before reading, so a huge (or sparse) file costs nothing.
TUserFileRead ReadUserFile(const std::string& fileName, uint64_t maxSize, std::string& bytes);

// The local time as "YYYYMMDD-HHMMSS", the stamp of a set-aside file.
std::string BadFileStamp();

// Renames fileName (a file, or whatever else stands there) to fileName + ".bad-" + stamp, with
// "-2", "-3", ... added when that name is taken. Answers the new name, or the empty text when it
// could not be moved.
std::string SetBadFileAside(const std::string& fileName);

// Writes bytes (the content of fileName as it was read) under such a name, leaving fileName in
// place. Answers the name, or the empty text when it could not be written.
std::string KeepBadCopy(const std::string& fileName, std::string_view bytes);

// One line in the game's log; a failure to write it goes to standard error instead.
void UserFileLog(const std::string& line);
