#pragma once
// The data cipher: a keyed cipher over 8-byte blocks for the game's enciphered XML files, a test
// for plain text, and the character scramble of the high-score lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/MemoryStream.h"

// The key of "GameParams.xml" and "players.dat" (8 characters) and the key of level, scene and
// enciphered picture entries (up to 8). Both are build settings; they are never logged.
const std::string& DataKey();
const std::string& LevelKey();

// Enciphers or deciphers all of source into dest (the same call does both). dest gets exactly
// as many bytes as source and ends at position 0; source is cleared. Full 8-byte blocks become
// K xor P(B xor K), a shorter tail only B xor K, with K the key block and P a bit permutation
// that is its own inverse, so a second call with the same key restores the bytes.
void CryptStream(TMemoryStream& source, TMemoryStream& dest, std::string_view key);

// True unless a byte below 32 occurs that is not TAB, not CR and not an LF right after a CR.
// Bytes 128..255 pass, so UTF-8 text is plain. Looks at all bytes; the position is not moved.
bool IsPlainText(const TMemoryStream& stream);
bool IsPlainText(std::string_view bytes);

// Moves every code 32..255 forward (back) by a fixed amount inside the ring of those 224 codes;
// codes below 32 stay, so a scrambled text keeps its line breaks.
std::string ScrambleString(std::string_view s);
std::string UnscrambleString(std::string_view s);

// The bit permutation of the cipher over a block read little-endian (exposed for the tests).
uint64_t CryptPermute(uint64_t block);
