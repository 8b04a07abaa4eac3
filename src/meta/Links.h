#pragma once
// Links the game hands to the desktop: the maker's link file and the extra logos' links.
#include <string>
#include <string_view>

// The URL of a link file in the desktop's shortcut form ("[InternetShortcut]" then "URL=...",
// CR LF or LF); "" when the file holds none.
std::string ReadInternetShortcut(std::string_view text);
// Only web and mail links leave the game: http, https (with a host) and mailto, without blanks
// or control characters. A file, a script or a program is never opened from game data.
bool IsOpenableLink(std::string_view link);
// A picture path of a data file, relative to the game folder: no absolute path, no "..", no
// empty part; backslashes count as slashes. "" when refused.
std::string SafeRelativePath(std::string_view path);
