#pragma once
// Uniform random numbers for the game. Integer ranges are inclusive at both ends, as are real
// ranges. One generator for the whole game; --seed and tests make it repeatable.
#include <cstdint>
#include <string>

namespace zv::Random {

void seed(std::uint64_t seed);
int range(int minInclusive, int maxInclusive);
float range(float minInclusive, float maxInclusive);
double value01();  // [0, 1]
// 64 raw bits of the generator, for code that needs a whole random word (SQL's random()).
std::uint64_t bits();

// N bytes from the operating system's random source (getrandom, else /dev/urandom), never from
// the game's seeded generator: for secrets. Throws std::runtime_error when neither answers.
std::string systemBytes(std::size_t n);

}  // namespace zv::Random
