// SDL's allocator of the game: big blocks on mappings of their own, small ones from malloc, and
// realloc and free that take either kind whatever it turns into.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/BigPages.h"

namespace zv {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// A byte pattern that tells every offset apart from its neighbours.
void fill(void* p, std::size_t n) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + i / 251);
}
bool filled(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(i * 7 + i / 251)) return false;
    return true;
}

TEST(BigPages, BlocksFromAMegabyteOnAreMappedAloneOnABigPageBoundaryAndSmallerOnesAreNot) {
    struct Case {
        std::size_t bytes;
        bool alone, aligned;
    };
    // A 540 x 960 bitmap, just short of a big page, is given the whole of one.
    for (const Case c : {Case{0, false, false}, Case{100, false, false}, Case{MiB - 1, false, false},
                         Case{MiB, true, false}, Case{540 * 960 * 4, true, true}, Case{7 * MiB + 3, true, true}}) {
        SCOPED_TRACE(c.bytes);
        void* p = BigPages::allocate(c.bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);  // as malloc's
        EXPECT_EQ(BigPages::mappedAlone(p), c.alone);
        // A mapping that can hold a big page starts at a big-page boundary, just before the block.
        if (c.aligned) {
            EXPECT_EQ((reinterpret_cast<std::uintptr_t>(p) - 16) % (2 * MiB), 0u);
        }
        fill(p, c.bytes);
        EXPECT_TRUE(filled(p, c.bytes));
        BigPages::release(p);
    }
    BigPages::release(nullptr);
}

TEST(BigPages, ZeroedBlocksReadAsZerosOfEitherKind) {
    for (std::size_t bytes : {std::size_t{64}, 3 * MiB}) {
        SCOPED_TRACE(bytes);
        // A block freed with data in it first, so a reused one would show it.
        void* dirty = BigPages::allocate(bytes);
        std::memset(dirty, 0xAB, bytes);
        BigPages::release(dirty);
        auto* p = static_cast<unsigned char*>(BigPages::allocateZeroed(bytes / 8, 8));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(p, p + bytes), std::vector<unsigned char>(bytes, 0));
        BigPages::release(p);
    }
    EXPECT_EQ(BigPages::allocateZeroed(SIZE_MAX / 2, 4), nullptr);  // the product overflows
}

TEST(BigPages, ReallocKeepsTheBytesAcrossEveryChangeOfKind) {
    // Small to small, small to big, big to a bigger big, big to smaller big, big to small.
    const std::vector<std::size_t> sizes = {200, 5000, 2 * MiB, 6 * MiB, MiB + 5, 300};
    void* p = BigPages::reallocate(nullptr, sizes[0]);
    fill(p, sizes[0]);
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        p = BigPages::reallocate(p, sizes[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(BigPages::mappedAlone(p), sizes[i] >= MiB);
        const std::size_t kept = std::min(sizes[i - 1], sizes[i]);
        EXPECT_TRUE(filled(p, kept));
        fill(p, sizes[i]);
    }
    BigPages::release(p);
}

}  // namespace
}  // namespace zv
