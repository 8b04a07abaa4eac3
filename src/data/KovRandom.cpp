#include "data/KovRandom.h"

#include <random>

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(0x5EED);
    return generator;
}
}  // namespace

void KovRandomize(uint64_t seed) {
    Generator().seed(seed);
}

int32_t KovRandom(int32_t n) {
    if (n <= 0) return 0;
    // Lemire's multiply-shift: unbiased enough for game draws and the same on every platform.
    uint64_t r = Generator()() >> 32;
    return static_cast<int32_t>((r * static_cast<uint64_t>(n)) >> 32);
}

double KovRandomFloat() {
    return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}
