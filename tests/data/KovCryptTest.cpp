/*
 * Tests the stream cipher, its bit permutation, the plain-text check and the string scrambler by
 * their results alone. Crypt wraps a string in memory streams, runs CryptStream and hands back the
 * destination's bytes, so every test works on plain strings. Bytes gives repeatable pseudo-random
 * input, and Load64 reads eight bytes in little-endian order so a block can be compared with
 * CryptPermute directly. Most tests rest on the cipher being its own inverse: a second pass with
 * the same key gives the input back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/KovCrypt.h"

namespace {

std::string Crypt(const std::string& bytes, const std::string& key) {
    TMemoryStream source(bytes), dest;
    CryptStream(source, dest, key);
    return std::string(dest.View());
}

std::string Bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // The multiplier and increment of the classic C rand example; the byte is taken from bits
        // 16 to 23 because the low bits of a power-of-two linear congruential generator repeat
        // after short cycles.
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

uint64_t Load64(const std::string& s, size_t at) {
    uint64_t v = 0;
    // Bytes at+7 down to at are shifted in, so s[at] ends in the lowest byte: eight bytes "\x01"
    // followed by seven zeros give 1.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

TEST(KovCrypt, RoundTripRestoresEveryLengthForEveryKey) {
    // Empty, short, exactly eight, longer than eight, with an embedded NUL and 0xFF, and both
    // build keys.
    const std::vector<std::string> keys = {
        "",        "k",       "ab", "Zv1dKey7", "a key longer than eight", std::string("\0\xFF", 2),
        DataKey(), LevelKey()};
    for (const std::string& key : keys) {
        for (size_t n = 0; n <= 40; ++n) {
            // The seed depends on both the length and the key length, so each case gets different
            // data.
            std::string plain = Bytes(n, static_cast<uint32_t>(n * 31 + key.size()));
            std::string ciphered = Crypt(plain, key);
            ASSERT_EQ(ciphered.size(), n);
            EXPECT_EQ(Crypt(ciphered, key), plain) << "length " << n << " key " << key;
            // Only texts with a full block must change; a shorter text is only XORed with key
            // bytes (as the thirteen-byte test shows for tails), and a zero key byte leaves its
            // byte as it was.
            if (n >= 8) {
                EXPECT_NE(ciphered, plain) << "length " << n << " key " << key;
            }
        }
    }
}

TEST(KovCrypt, StreamsEndClearedAndAtTheStart) {
    // The source is read from its start, not from position 4, and the old destination text is
    // replaced: 15 bytes in, 15 out, with the source emptied and the destination rewound.
    TMemoryStream source(std::string_view("some plain text")), dest(std::string_view("old"));
    source.SetPosition(4);
    dest.SetPosition(2);
    CryptStream(source, dest, "key");
    EXPECT_EQ(source.Size(), 0u);
    EXPECT_EQ(dest.Size(), 15u);
    EXPECT_EQ(dest.Position(), 0u);

    TMemoryStream empty, out(std::string_view("x"));
    // An empty source still truncates the destination, here from 1 byte to 0.
    CryptStream(empty, out, "key");
    EXPECT_EQ(out.Size(), 0u);

    // One stream as both source and destination works too.
    TMemoryStream same(std::string_view("in place, twice"));
    // Two passes with one key restore the text, which holds only if reading from and writing to
    // the same stream do not disturb each other.
    CryptStream(same, same, "k");
    CryptStream(same, same, "k");
    EXPECT_EQ(same.View(), "in place, twice");
}

TEST(KovCrypt, ThirteenBytesAreOnePermutedBlockAndAFiveByteTail) {
    // Thirteen bytes give one eight-byte block, computed as CryptPermute(block XOR k) XOR k with k
    // being the key read little-endian, and a tail of five bytes, each XORed with key bytes 0 to
    // 4.
    const std::string key = "QwErTy12";
    const std::string plain = "Thirteen byte";
    ASSERT_EQ(plain.size(), 13u);
    std::string ciphered = Crypt(plain, key);
    ASSERT_EQ(ciphered.size(), 13u);
    uint64_t k = Load64(key, 0);
    EXPECT_EQ(Load64(ciphered, 0), CryptPermute(Load64(plain, 0) ^ k) ^ k);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<uint8_t>(ciphered[8 + i]),
                  static_cast<uint8_t>(plain[8 + i] ^ key[i]))
            << i;
}

TEST(KovCrypt, OnlyTheFirstEightKeyCharactersCountAndShortKeysRepeat) {
    std::string plain = Bytes(29, 5);
    // "xyz" is repeated to "xyzxyzxy" and anything past the eighth character is dropped.
    EXPECT_EQ(Crypt(plain, "abcdefgh"), Crypt(plain, "abcdefghXYZ"));
    EXPECT_EQ(Crypt(plain, "abcdefgh1"), Crypt(plain, "abcdefgh2"));
    EXPECT_EQ(Crypt(plain, "ab"), Crypt(plain, "abababab"));
    EXPECT_EQ(Crypt(plain, "xyz"), Crypt(plain, "xyzxyzxy"));
    EXPECT_NE(Crypt(plain, "abcdefgh"), Crypt(plain, "abcdefgi"));
    // An empty key is replaced by a fixed one: it still enciphers.
    EXPECT_NE(Crypt(plain, ""), plain);
}

TEST(KovCrypt, PermutationIsItsOwnInverseAndSpreadsEveryByte) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        uint64_t x = Load64(Bytes(8, seed), 0);
        // CryptPermute is an involution, which is why the same call both enciphers and deciphers a
        // block.
        EXPECT_EQ(CryptPermute(CryptPermute(x)), x);
    }
    // A permutation of bits: each single bit goes to one bit, all to different places.
    uint64_t seen = 0;
    for (int bit = 0; bit < 64; ++bit) {
        uint64_t out = CryptPermute(uint64_t{1} << bit);
        // __builtin_popcountll is a GCC and Clang builtin; exactly one bit out, and disjoint from
        // all earlier outputs, proves that the 64 bits are only moved.
        ASSERT_EQ(__builtin_popcountll(out), 1) << bit;
        EXPECT_EQ(seen & out, 0u) << bit;
        seen |= out;
    }
    // Every output byte takes bits from all eight input bytes.
    for (int outByte = 0; outByte < 8; ++outByte) {
        int sources = 0;
        for (int inByte = 0; inByte < 8; ++inByte) {
            uint64_t spread = CryptPermute(uint64_t{0xFF} << (8 * inByte));
            if ((spread >> (8 * outByte)) & 0xFF) ++sources;
        }
        EXPECT_EQ(sources, 8) << outByte;
    }
}

TEST(KovCrypt, BuildKeysHaveTheirLengths) {
    // DataKey is exactly eight characters, while LevelKey may be shorter and is then repeated like
    // any short key.
    EXPECT_EQ(DataKey().size(), 8u);
    EXPECT_LE(LevelKey().size(), 8u);
    EXPECT_FALSE(LevelKey().empty());
}

// Bytes below 32 are rejected except TAB and CR, and LF only directly after CR; DEL and every byte
// from 128 up count as text, and an empty stream is plain.
TEST(KovCrypt, PlainTextAllowsTabCrAndCrLfOnly) {
    struct {
        std::string Bytes;
        bool Plain;
    } cases[] = {
        {"", true},
        {"plain words", true},
        {"tab\there", true},
        {"cr\ralone", true},
        {"cr lf\r\nline two\r\n", true},
        {"\r\n", true},
        {"\n starts", false},
        {"lf\nalone", false},
        {"lf after tab\t\n", false},
        {"lf after cr lf\r\n\n", false},
        {std::string("zero\0byte", 9), false},
        {"bell\x07", false},
        {"escape\x1B", false},
        {"\x1F", false},
        {" \x7F space and delete", true},
        {"UTF-8 \xC3\xA4\xE2\x82\xAC and 255 \xFF\x80", true},
    };
    for (const auto& c : cases) {
        TMemoryStream stream(c.Bytes);
        // Starting at position 3 shows that IsPlainText scans the whole stream and then puts the
        // position back.
        stream.SetPosition(3);
        EXPECT_EQ(IsPlainText(stream), c.Plain) << c.Bytes;
        EXPECT_EQ(stream.Position(), 3u);
    }
}

TEST(KovCrypt, CipheredTextIsRejectedAsPlainAndDecipheredTextAccepted) {
    // The sample uses CR LF breaks only, so it passes the plain test before ciphering and again
    // after deciphering.
    std::string xml = "<?xml version=\"1.0\"?>\r\n<Level Name=\"One\">\r\n</Level>\r\n";
    std::string ciphered = Crypt(xml, LevelKey());
    EXPECT_FALSE(IsPlainText(ciphered));
    EXPECT_TRUE(IsPlainText(Crypt(ciphered, LevelKey())));
}

TEST(KovCrypt, ScrambleRoundTripsEveryByteAndKeepsControlCodes) {
    std::string all;
    // All 256 byte values: Scramble and Unscramble must be inverse in both orders, so together
    // they form a bijection on bytes.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string scrambled = ScrambleString(all);
    ASSERT_EQ(scrambled.size(), all.size());
    EXPECT_EQ(UnscrambleString(scrambled), all);
    EXPECT_EQ(ScrambleString(UnscrambleString(all)), all);
    for (int c = 0; c < 256; ++c) {
        uint8_t s = static_cast<uint8_t>(scrambled[static_cast<size_t>(c)]);
        // Control codes pass unchanged; every other byte moves to another value that is also 32 or
        // above, so scrambling never creates or removes a control code.
        if (c < 32) {
            EXPECT_EQ(s, c);
        } else {
            EXPECT_GE(s, 32) << c;
            EXPECT_NE(s, c) << c;
        }
    }
    // A moved line keeps its line breaks and gains none.
    std::string line = ScrambleString("Name=\"Cat\" Score=\"100\"\r\n");
    // The only CR and LF are the last two bytes, the ones that ended the line before scrambling.
    EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2);
}

}  // namespace
