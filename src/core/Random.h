#pragma once
#include <cstdint>
#include <random>

// The one random generator every game draw uses; --seed sets its seed.
std::mt19937& randomGenerator();
void seedRandom(uint32_t seed);
// Uniform in [a, b).
float randomFloat(float a, float b);
// Uniform in 0 .. n - 1; 0 when n is 0.
uint32_t randomBelow(uint32_t n);
