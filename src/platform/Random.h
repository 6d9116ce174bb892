#pragma once
// Uniform random numbers for the game. Integer ranges are inclusive at both ends, as are real
// ranges. One generator for the whole game; --seed and tests make it repeatable.
#include <cstdint>

namespace zv::Random {

void seed(std::uint64_t seed);
int range(int minInclusive, int maxInclusive);
float range(float minInclusive, float maxInclusive);
double value01();  // [0, 1]
// 64 raw bits of the generator, for code that needs a whole random word (SQL's random()).
std::uint64_t bits();

}  // namespace zv::Random
