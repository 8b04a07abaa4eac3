#include "data/KovCrypt.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BuildConfig.h"

static_assert(sizeof(ZV_DATA_KEY) - 1 == 8, "ZV_DATA_KEY must have exactly 8 characters");
static_assert(sizeof(ZV_LEVEL_KEY) - 1 <= 8, "ZV_LEVEL_KEY may have at most 8 characters");

namespace {

// Stands in for an empty key; it only has to be something other than nothing.
constexpr char kEmptyKeyReplacement = '#';
// How far the scramble moves a code inside the ring 32..255.
constexpr int kScrambleShift = 113;
constexpr int kRingStart = 32;
constexpr int kRingSize = 224;

std::array<uint8_t, 8> KeyBlock(std::string_view key) {
    std::string_view k = key.empty() ? std::string_view(&kEmptyKeyReplacement, 1) : key;
    std::array<uint8_t, 8> block{};
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(k[i % k.size()]);
    return block;
}

uint64_t Load64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void Store64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

const std::string& DataKey() {
    static const std::string key = ZV_DATA_KEY;
    return key;
}

const std::string& LevelKey() {
    static const std::string key = ZV_LEVEL_KEY;
    return key;
}

// The block seen as an 8 x 8 bit matrix (byte = row, bit = column), transposed: bit j of byte i
// trades places with bit i of byte j. A transpose is its own inverse, and every output byte takes
// one bit from each input byte. Three delta swaps, no tables.
uint64_t CryptPermute(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x = x ^ t ^ (t << 28);
    return x;
}

void CryptStream(TMemoryStream& source, TMemoryStream& dest, std::string_view key) {
    const std::array<uint8_t, 8> k = KeyBlock(key);
    const uint64_t k64 = Load64(k.data());
    const size_t size = source.Size();
    std::vector<uint8_t> out(size);
    const uint8_t* in = source.Memory();
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
        Store64(out.data() + at, CryptPermute(Load64(in + at) ^ k64) ^ k64);
    for (size_t i = 0; at + i < size; ++i) out[at + i] = static_cast<uint8_t>(in[at + i] ^ k[i]);
    // Built aside first, so that source and dest may even be the same stream.
    source.Clear();
    dest.Clear();
    dest.Bytes() = std::move(out);
    dest.SetPosition(0);
}

bool IsPlainText(std::string_view bytes) {
    int previous = -1;
    for (char ch : bytes) {
        uint8_t c = static_cast<uint8_t>(ch);
        if (c < 32 && c != 9 && c != 13 && !(c == 10 && previous == 13)) return false;
        previous = c;
    }
    return true;
}

bool IsPlainText(const TMemoryStream& stream) {
    return IsPlainText(stream.View());
}

namespace {
std::string Shift(std::string_view s, int amount) {
    std::string out(s);
    for (char& ch : out) {
        int c = static_cast<uint8_t>(ch);
        if (c < kRingStart) continue;
        c = kRingStart + (c - kRingStart + amount) % kRingSize;
        ch = static_cast<char>(c);
    }
    return out;
}
}  // namespace

std::string ScrambleString(std::string_view s) {
    return Shift(s, kScrambleShift);
}

std::string UnscrambleString(std::string_view s) {
    return Shift(s, kRingSize - kScrambleShift);
}
