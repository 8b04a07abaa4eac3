#include "meta/files/PlayerName.h"

namespace {

bool Dropped(unsigned char c) {
    return c < 32 || c == 127 || c == '"' || c == '<' || c == '>' || c == '&' || c == ';';
}

std::string TrimBlanks(std::string s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// How many continuation bytes a UTF-8 sequence starting with b carries.
int ContinuationBytes(unsigned char b) {
    if (b >= 0xF0 && b < 0xF8) return 3;
    if (b >= 0xE0 && b < 0xF0) return 2;
    if (b >= 0xC0 && b < 0xE0) return 1;
    return 0;
}

}  // namespace

std::string CleanPlayerName(std::string_view name) {
    std::string kept;
    kept.reserve(name.size());
    for (char c : name)
        if (!Dropped(static_cast<unsigned char>(c))) kept += c;
    kept = TrimBlanks(std::move(kept));

    // A byte that does not continue the sequence before it counts as a character of its own, so
    // a run of stray continuation bytes cannot make a name of any length.
    std::string result;
    int characters = 0, pending = 0;
    for (char c : kept) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) == 0x80 && pending > 0) {
            --pending;
        } else {
            if (characters == kMaxPlayerNameLength) break;
            ++characters;
            pending = ContinuationBytes(b);
        }
        result += c;
    }
    return TrimBlanks(std::move(result));
}
