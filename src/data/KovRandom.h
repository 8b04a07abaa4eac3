#pragma once
// The game's one random generator, seeded from the clock at start-up or from --seed.
#include <cstdint>

void KovRandomize(uint64_t seed);
// Uniform integer in 0 .. n-1; 0 when n <= 0.
int32_t KovRandom(int32_t n);
// Uniform real in [0, 1).
double KovRandomFloat();
