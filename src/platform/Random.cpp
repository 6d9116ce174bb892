#include "platform/Random.h"

#include <random>

namespace zv::Random {
namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

void seed(std::uint64_t s) { engine().seed(s); }

int range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    return lo + static_cast<float>(value01()) * (hi - lo);
}

double value01() {
    // 53 random bits over 2^53 - 1, so both ends can come out.
    return static_cast<double>(engine()() >> 11) / static_cast<double>((1ULL << 53) - 1);
}

std::uint64_t bits() { return engine()(); }

}  // namespace zv::Random
