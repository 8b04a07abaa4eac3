#pragma once
// String helpers shared by all layers.
#include <string>
#include <string_view>

// ASCII case-insensitive equality and ordering (names of archive entries and effect objects).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

// The game writes paths the old way ("temp\game.zxc"); this turns one into a path under the game
// folder with forward slashes. Every path of the game folder is formed here.
std::string GamePath(const std::string& appPath, std::string_view relative);

// A number in the general format with the given significant digits: fixed notation while the
// integer digits fit (1234 -> "1234" at 4 digits, 12.5 -> "12.5"), otherwise scientific without
// padding ("1.23E3"); trailing zeros are dropped. The decimal separator is always ".".
std::string FormatGeneral(double value, int precision);

// UTF-8 to UTF-16 (captions are UTF-8 in the interface file, wide in the widgets). A byte that
// does not begin a well-formed sequence (a stray continuation byte, an overlong or truncated
// sequence, a surrogate or a value beyond U+10FFFF) becomes one U+FFFD.
std::u16string Utf8ToWide(std::string_view s);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view s);
