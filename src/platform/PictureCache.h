#pragma once
// Pictures rasterised once per install and size. Rasterising an SVG picture is most of what a
// screen's first frame costs (the studio alone takes tens of milliseconds), so each picture
// rasterised at a size is kept in the user's cache folder as raw pixels and read back on the
// next launch in a fraction of a millisecond.
//
// An entry is named by a hash of the picture's bytes and its drawn size
// ("<hash>-<w>x<h>.px"), so a changed picture simply finds no entry. It holds a small header
// (magic, that hash, the size, whether every pixel is opaque, a checksum of the pixels) and the
// pixels as ARGB8888 rows without padding. An entry that is damaged, cut short or does not
// match what it is named for is ignored, drawn anew and written again. A cache folder that
// cannot be made or written (read-only, a full disk) only means that pictures are drawn anew:
// it is said once in the log and never troubles the player.
//
// rasterise() may run on any thread: it touches no state but the counters and the folder's
// "cannot write" flag, which are atomic.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zv::PictureCache {

// The folder the entries live in; empty turns the disk cache off. The App sets it at start-up
// from Paths::defaultCacheDir().
void setFolder(const std::filesystem::path& folder);
std::filesystem::path folder();

struct Raster {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; nullptr when it failed
    std::shared_ptr<void> pixels;    // owns the pixels of a surface read from the cache
    bool opaque = false;             // every pixel's alpha is 255
    std::string error;               // why there is no surface
    std::string note;                // a line for the log (an entry that was rewritten, a cache turned off)
};

// The picture FILE (an SVG file, or another picture format SDL_image reads, which is not
// cached and keeps its own size) at W x H pixels: read from the cache when a sound entry is
// there, else rasterised and stored. An SVG picture keeps its shape inside W x H, unless it is
// a WORLD picture (the studio): that one fills W x H exactly, its view box trimmed by under a
// texel to the raster's shape (filledPart), so that no edge pixel is left part-covered and an
// opaque picture comes out opaque at every size.
Raster rasterise(const std::filesystem::path& file, int w, int h, bool world = false);

// Pixels the game makes itself (a text's rendered lines), kept as "KIND-PROGRAM-KEY.px" for KEY,
// a hash of everything they were made from, PROGRAM being programIdentity(): read back when a
// sound entry is there (an empty raster otherwise; a damaged one is noted and treated as
// missing), and stored. Storing fails quietly but for the one "cannot write" note rasterise
// also gives. The first store of a process in a folder removes the entries of its KIND that
// another program (an older build) left, which no launch of this one would read.
Raster readMade(const std::string& kind, std::uint64_t key);
std::string storeMade(const std::string& kind, std::uint64_t key, SDL_Surface* surface);

// A hash of BYTES (FNV-1a), and one that changes whenever the running program is rebuilt or
// replaced (its file's device, inode, size and modification time), for keys of made pixels.
std::uint64_t hash(const void* bytes, std::size_t n, std::uint64_t seed = 14695981039346656037ull);
std::uint64_t programIdentity();

// Removes the entries no launch has read or written for DAYS days (the file system's access
// time, which it keeps to the day, or else their last writing), and half-written ones a day old:
// pictures of a size or a look the game no longer draws. Returns how many it removed. The game
// does it as it closes.
int pruneUnused(int days = 30);

// What rasterise() did since the start (or the last reset): tests and benchmarks read them.
struct Counts {
    std::uint64_t rasterised = 0;  // pictures drawn from their source
    std::uint64_t loaded = 0;      // pictures read back from the cache
    std::uint64_t rewritten = 0;   // damaged or stale entries drawn anew
};
Counts counts();
void resetCounts();

// The checksum kept with an entry's pixels (exposed for tests that damage entries on purpose).
std::uint64_t checksum(const void* data, std::size_t bytes);

}  // namespace zv::PictureCache
