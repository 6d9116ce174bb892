#include "platform/BigPages.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zv::BigPages {

namespace {

constexpr std::size_t kBig = std::size_t{2} << 20;  // the size of a big page, and its alignment
constexpr std::size_t kAlone = std::size_t{1} << 20;  // blocks from this size on are mapped alone
constexpr std::size_t kPage = 4096;

// Before every block, keeping the block 16-byte aligned as malloc's are.
struct alignas(16) Header {
    std::size_t mapped;  // the mapping's length for a block mapped alone, else 0
    std::size_t bytes;   // what was asked for
};

Header* headerOf(void* block) { return static_cast<Header*>(block) - 1; }

// A mapping of its own, starting on a big-page boundary when it can hold a big page (the
// kernel backs only whole aligned big pages with big pages; the tail past the last one stays on
// small pages, so nothing is resident that was not asked for). A block a little short of a
// whole number of big pages (a 540 x 960 bitmap is 1.98 MB) is given the whole of them: a few
// kilobytes more, and one fault where there would be five hundred.
void* mapAlone(std::size_t bytes, bool& failed) {
    std::size_t length = (sizeof(Header) + bytes + kPage - 1) & ~(kPage - 1);
    if (const std::size_t whole = (length + kBig - 1) & ~(kBig - 1); whole - length <= length / 16) length = whole;
    const std::size_t slack = length >= kBig ? kBig : 0;
    void* raw = ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        failed = true;
        return nullptr;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t start = base;
    if (slack) {
        start = (base + kBig - 1) & ~(kBig - 1);
        if (start > base) ::munmap(raw, start - base);
        if (const std::uintptr_t end = base + length + slack; end > start + length)
            ::munmap(reinterpret_cast<void*>(start + length), end - (start + length));
        ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint: small pages if refused
    }
    auto* h = reinterpret_cast<Header*>(start);
    h->mapped = length;
    h->bytes = bytes;
    return h + 1;
}

void* fromMalloc(std::size_t bytes, bool zeroed) {
    void* raw = zeroed ? std::calloc(1, sizeof(Header) + bytes) : std::malloc(sizeof(Header) + bytes);
    if (!raw) return nullptr;
    auto* h = static_cast<Header*>(raw);
    h->mapped = 0;
    h->bytes = bytes;
    return h + 1;
}

void* SDLCALL sdlMalloc(size_t n) { return allocate(n); }
void* SDLCALL sdlCalloc(size_t count, size_t size) { return allocateZeroed(count, size); }
void* SDLCALL sdlRealloc(void* p, size_t n) { return reallocate(p, n); }
void SDLCALL sdlFree(void* p) { release(p); }

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes >= kAlone) {
        bool failed = false;
        if (void* p = mapAlone(bytes, failed)) return p;
    }
    return fromMalloc(bytes, false);
}

void* allocateZeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const std::size_t bytes = count * size;
    if (bytes >= kAlone) {
        bool failed = false;
        if (void* p = mapAlone(bytes, failed)) return p;  // fresh anonymous pages read as zeros
    }
    return fromMalloc(bytes, true);
}

void* reallocate(void* block, std::size_t bytes) {
    if (!block) return allocate(bytes);
    Header* h = headerOf(block);
    if (h->mapped == 0 && bytes < kAlone) {
        void* raw = std::realloc(h, sizeof(Header) + bytes);
        if (!raw) return nullptr;
        h = static_cast<Header*>(raw);
        h->bytes = bytes;
        return h + 1;
    }
    if (h->mapped != 0 && bytes <= h->mapped - sizeof(Header) && bytes >= kAlone) {
        h->bytes = bytes;
        return block;
    }
    void* moved = allocate(bytes);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(bytes, h->bytes));
    release(block);
    return moved;
}

void release(void* block) {
    if (!block) return;
    Header* h = headerOf(block);
    if (h->mapped != 0) ::munmap(h, h->mapped);
    else std::free(h);
}

bool mappedAlone(const void* block) { return block && (static_cast<const Header*>(block) - 1)->mapped != 0; }

bool installForSdl() {
    if (SDL_GetNumAllocations() != 0) return false;
    return SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree) == 0;
}

}  // namespace zv::BigPages
