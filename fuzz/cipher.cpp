// The cipher and the scramble on arbitrary bytes: the first byte picks the key length, the next
// bytes are the key, the rest is the data. Enciphering twice must restore the data exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/KovCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t keyLength = std::min<size_t>(data[0] % 12, size - 1);
    std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1 + keyLength),
                           size - 1 - keyLength);

    TMemoryStream source(bytes), ciphered, restored;
    CryptStream(source, ciphered, key);
    if (ciphered.Size() != bytes.size() || source.Size() != 0 || ciphered.Position() != 0)
        __builtin_trap();
    IsPlainText(ciphered);
    CryptStream(ciphered, restored, key);
    if (restored.View() != bytes) __builtin_trap();
    IsPlainText(restored);

    if (UnscrambleString(ScrambleString(bytes)) != bytes) __builtin_trap();
    if (ScrambleString(UnscrambleString(bytes)) != bytes) __builtin_trap();
    return 0;
}
