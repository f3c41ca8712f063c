/*
 * Every draw and the seeding share one function-local generator, so each draw moves on the
 * sequence the next one sees.
 */
#include "core/Random.h"

std::mt19937& randomGenerator() {
    static std::mt19937 generator;
    return generator;
}

void seedRandom(uint32_t seed) { randomGenerator().seed(seed); }

float randomFloat(float a, float b) {
    // Negated so that a NaN bound also returns a.
    if (!(a < b)) return a;
    std::uniform_real_distribution<float> d(a, b);
    float v = d(randomGenerator());
    return v < b ? v : a;  // the distribution may round up to b
}

uint32_t randomBelow(uint32_t n) {
    if (n == 0) return 0;
    std::uniform_int_distribution<uint32_t> d(0, n - 1);
    return d(randomGenerator());
}
