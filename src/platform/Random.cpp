/*
 * Numbers for the game all come from one shared Mersenne Twister, so each draw shifts what later
 * callers get, while systemBytes asks the kernel and leaves that sequence untouched.
 */
#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zv::Random {
namespace {
std::mt19937_64& engine() {
    // Built on first use, so a run that never calls seed() starts from one random_device word.
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

void seed(std::uint64_t s) { engine().seed(s); }

int range(int lo, int hi) {
    // uniform_int_distribution requires lo <= hi, so reversed bounds are swapped.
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

std::string systemBytes(std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        // May return fewer bytes than asked, so each pass requests the rest after got.
        ssize_t r = getrandom(out.data() + got, n - got, 0);
        if (r > 0) got += static_cast<std::size_t>(r);
        else if (r < 0 && errno == EINTR) continue;
        else break;
    }
    if (got == n) return out;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // Refills all n bytes, overwriting any partial getrandom result.
    if (urandom.read(out.data(), static_cast<std::streamsize>(n))) return out;
    throw std::runtime_error("the operating system gave no random bytes (getrandom and /dev/urandom failed)");
}

}  // namespace zv::Random
