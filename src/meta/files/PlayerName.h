#pragma once
// The one cleaner of player names. Every name the game takes in (typed in the name windows,
// pasted, read back from the players or high-score file, entered after a finished game) passes
// through it before it is stored, shown or written.
#include <string>
#include <string_view>

// The longest name, in characters (a UTF-8 sequence counts once).
inline constexpr int kMaxPlayerNameLength = 24;

// Drops what the game's files cannot carry in an attribute value, which the XML reader takes raw
// up to the next double quote ('"', '<', '>', '&', ';'), and what means nothing in a name
// (control characters below 32 and DEL); trims blanks at both ends; keeps at most
// kMaxPlayerNameLength characters without cutting a UTF-8 sequence. The result may be empty.
std::string CleanPlayerName(std::string_view name);
