#include "platform/PictureCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/BigPages.h"
#include "platform/CameraView.h"
#include "platform/ImageLibrary.h"

namespace zv::PictureCache {
namespace fs = std::filesystem;

namespace {
// Bumped whenever the layout of an entry or the way pictures are rasterised changes, so that
// entries of an older build are not mistaken for current ones.
constexpr std::uint32_t kVersion = 1;
constexpr char kMagic[8] = {'Z', 'V', 'P', 'I', 'X', 'E', 'L', 'S'};

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t flags;  // bit 0: every pixel opaque
    std::uint64_t key;    // the hash of the picture's bytes and the asked-for size
    std::uint32_t width, height;  // of the pixels that follow (the rasteriser keeps the aspect)
    std::uint64_t pixelBytes;
    std::uint64_t sum;  // checksum() of the pixels
};
static_assert(sizeof(Header) == 48);

std::mutex folderMutex;
fs::path& folderPath() {
    static fs::path p;
    return p;
}
std::atomic<bool> writable{true};
std::atomic<std::uint64_t> nRasterised{0}, nLoaded{0}, nRewritten{0};

std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t keyOf(const std::string& bytes, int w, int h, bool world) {
    std::uint64_t k = fnv1a(bytes.data(), bytes.size());
    const std::uint32_t extra[3] = {kVersion, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    k = fnv1a(extra, sizeof extra, k);
    return world ? fnv1a("world", 5, k) : k;
}

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool readAll(int fd, void* to, std::size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// The SVG picture BYTES rasterised whole at W x H (keeping its aspect, as SDL_image does), as
// SDL_image's surface; nullptr with IMG_GetError() when it failed.
SDL_Surface* rasteriseWhole(const std::string& bytes, int w, int h) {
    std::string why;
    const ImageApi* img = imageLibrary(why);
    if (!img) {
        SDL_SetError("%s", why.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? img->IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    return s;
}

// The root element of an SVG picture whose size attributes equal its view box (as our pictures
// are written): where its tag is and its view box.
struct Root {
    std::size_t begin = 0, end = 0;  // "<svg" and the tag's closing '>'
    double x = 0, y = 0, w = 0, h = 0;
};
bool readRoot(const std::string& svg, Root& root) {
    root.begin = svg.find("<svg");
    if (root.begin == std::string::npos) return false;
    root.end = svg.find('>', root.begin);
    if (root.end == std::string::npos) return false;
    const std::string tag = svg.substr(root.begin, root.end - root.begin);
    auto attribute = [&](const char* name) -> std::string {
        const std::string key = std::string(" ") + name + "=\"";
        std::size_t at = tag.find(key);
        if (at == std::string::npos) return {};
        at += key.size();
        std::size_t close = tag.find('"', at);
        return close == std::string::npos ? std::string() : tag.substr(at, close - at);
    };
    const std::string box = attribute("viewBox"), width = attribute("width"), height = attribute("height");
    if (box.empty() || std::sscanf(box.c_str(), "%lf %lf %lf %lf", &root.x, &root.y, &root.w, &root.h) != 4 ||
        root.w <= 0 || root.h <= 0)
        return false;
    auto number = [](const std::string& text, double fallback) {
        if (text.empty()) return fallback;
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        return *end == '\0' ? v : -1.0;
    };
    return number(width, root.w) == root.w && number(height, root.h) == root.h;
}

// A picture of a million pixels or more is rasterised in horizontal bands side by side, a thread
// each: the picture's view box cut into bands, each band rasterised at the whole picture's scale
// into its own rows. (The rasteriser steps each edge down the picture in fixed point, so a band,
// starting its edges afresh, places a long slanted edge up to a pixel away from where the whole
// picture's drifting step puts it: closer to the true edge, not further.) The big studio backdrop
// alone would otherwise hold a cold first frame back by most of a second on a tall screen.
SDL_Surface* rasteriseSvg(const std::string& bytes, int w, int h, bool fill) {
    Root root;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    int bands = static_cast<int>(std::min<unsigned>(8, cores));
    const bool banded = static_cast<long long>(w) * h >= 1000000 && bands >= 2;
    if ((!banded && !fill) || !readRoot(bytes, root)) return rasteriseWhole(bytes, w, h);
    if (!banded) bands = 1;
    float scale = 0;
    int fullW = 0, fullH = 0;
    if (fill) {
        // The view box trimmed to the raster's shape, which the picture then fills exactly.
        const Rect part = filledPart(root.w, root.h, w, h);
        root.x += part.x;
        root.y += part.y;
        root.w = part.w;
        root.h = part.h;
        scale = static_cast<float>(w / root.w);
        fullW = w;
        fullH = h;
    } else {
        // The scale and size SDL_image gives the whole picture.
        scale = std::min(static_cast<float>(w) / static_cast<float>(root.w), static_cast<float>(h) / static_cast<float>(root.h));
        fullW = static_cast<int>(std::ceil(static_cast<float>(root.w) * scale));
        fullH = static_cast<int>(std::ceil(static_cast<float>(root.h) * scale));
    }
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, fullW, fullH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!whole) return rasteriseWhole(bytes, w, h);
    const int rowsEach = (fullH + bands - 1) / bands;
    std::vector<char> failed(static_cast<std::size_t>(bands), 0);
    auto band = [&](int k) {
        const int r0 = k * rowsEach, r1 = std::min(fullH, r0 + rowsEach);
        if (r0 >= r1) return;
        const double y0 = root.y + r0 / static_cast<double>(scale), bh = (r1 - r0) / static_cast<double>(scale);
        char tag[256];
        std::snprintf(tag, sizeof tag, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"",
                      root.w, bh, root.x, y0, root.w, bh);
        SDL_Surface* part = rasteriseWhole(bytes.substr(0, root.begin) + tag + bytes.substr(root.end), fullW, r1 - r0);
        // Straight into the band's rows of the whole picture, converted on the way.
        if (!part || part->w < fullW || part->h < r1 - r0 ||
            SDL_ConvertPixels(fullW, r1 - r0, part->format->format, part->pixels, part->pitch, SDL_PIXELFORMAT_ARGB8888,
                              static_cast<Uint8*>(whole->pixels) + r0 * whole->pitch, whole->pitch) != 0)
            failed[static_cast<std::size_t>(k)] = 1;
        if (part) SDL_FreeSurface(part);
    };
    std::vector<std::thread> threads;
    for (int k = 1; k < bands; ++k) threads.emplace_back(band, k);
    band(0);
    for (auto& t : threads) t.join();
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
        SDL_FreeSurface(whole);
        return rasteriseWhole(bytes, w, h);
    }
    return whole;
}

// Reads the entry FILE for KEY: mapped when MAPPED (see below), else read into the heap. Empty
// result and no WHY: there is none; a WHY: it is unusable.
Raster readEntry(const fs::path& file, std::uint64_t key, std::string& why, bool mapped) {
    Raster r;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return r;
    struct stat st {};
    Header h{};
    if (::fstat(fd, &st) != 0 || !readAll(fd, &h, sizeof h)) {
        why = "its header is cut short";
    } else if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion) {
        why = "it is not an entry of this version";
    } else if (h.key != key) {
        why = "it was written for another picture";
    } else if (h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384 ||
               h.pixelBytes != 4ull * h.width * h.height) {
        why = "its size is impossible";
    } else if (static_cast<std::uint64_t>(st.st_size) != sizeof h + h.pixelBytes) {
        why = "it is " + std::to_string(st.st_size) + " bytes instead of " + std::to_string(sizeof h + h.pixelBytes);
    } else {
        // The worker threads map the file: its pages, already in memory after the first launch,
        // become the picture's without being allocated, cleared or copied, and a picture the
        // renderer holds as it is (the studio, with a software renderer) keeps them. Entries are
        // only ever replaced whole (written beside and renamed), so a mapped one never changes
        // under a picture. Texts, read on the main thread, come from its heap, which their
        // textures reuse straight away.
        void* pixels = nullptr;
        std::shared_ptr<void> keep;
        errno = 0;
        if (mapped) {
            const std::size_t length = static_cast<std::size_t>(st.st_size);
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (map == MAP_FAILED) {
                why = std::string("it cannot be mapped: ") + std::strerror(errno);
            } else {
                keep = std::shared_ptr<void>(map, [length](void* p) { ::munmap(p, length); });
                pixels = static_cast<char*>(map) + sizeof h;
            }
        } else if (void* block = BigPages::allocate(static_cast<std::size_t>(h.pixelBytes)); !block) {
            why = "no memory for its pixels";
        } else {
            keep = std::shared_ptr<void>(block, [](void* p) { BigPages::release(p); });
            if (readAll(fd, block, static_cast<std::size_t>(h.pixelBytes))) pixels = block;
            else why = std::string("its pixels cannot be read: ") + (errno ? std::strerror(errno) : "cut short");
        }
        if (pixels) {
            if (checksum(pixels, h.pixelBytes) != h.sum) {
                why = "its pixels do not match their checksum";
            } else if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, static_cast<int>(h.width),
                                                                           static_cast<int>(h.height), 32,
                                                                           static_cast<int>(4 * h.width),
                                                                           SDL_PIXELFORMAT_ARGB8888)) {
                r.surface = s;
                r.pixels = std::move(keep);
                r.opaque = (h.flags & 1) != 0;
            } else {
                why = "no memory for its pixels";
            }
        }
    }
    ::close(fd);
    return r;
}

// Writes the entry beside its final name and renames it into place, so a reader never sees
// half an entry. Returns an error text, empty on success.
std::string writeEntry(const fs::path& dir, const fs::path& file, std::uint64_t key, const Raster& r) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot make the folder: " + ec.message();
    const SDL_Surface* s = r.surface;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.flags = r.opaque ? 1 : 0;
    h.key = key;
    h.width = static_cast<std::uint32_t>(s->w);
    h.height = static_cast<std::uint32_t>(s->h);
    h.pixelBytes = 4ull * s->w * s->h;
    h.sum = checksum(s->pixels, h.pixelBytes);
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + hex(reinterpret_cast<std::uintptr_t>(&r));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, s->pixels, h.pixelBytes);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return std::strerror(err);
    }
    return {};
}
}  // namespace

void setFolder(const fs::path& folder) {
    std::lock_guard lock(folderMutex);
    folderPath() = folder;
    writable = true;
}

fs::path folder() {
    std::lock_guard lock(folderMutex);
    return folderPath();
}

std::uint64_t checksum(const void* data, std::size_t bytes) {
    // Fletcher-style running sums over 64-bit words in four lanes: fast enough to check a
    // screen-sized picture in a fraction of its read time, and it notices changed, zeroed or
    // moved words.
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        for (int k = 0; k < 4; ++k) {
            a[k] += w[k];
            b[k] += a[k];
        }
    }
    std::uint64_t h = fnv1a(p + i, bytes - i);
    for (int k = 0; k < 4; ++k) h = (h ^ a[k]) * 1099511628211ull ^ (b[k] + (b[k] >> 29));
    return h ^ bytes;
}

Raster rasterise(const fs::path& file, int w, int h, bool world) {
    Raster r;
    const bool svg = file.extension() == ".svg";
    if (!svg) {
        const ImageApi* img = imageLibrary(r.error);
        if (!img) return r;
        r.surface = img->IMG_Load(file.c_str());
        if (!r.surface) {
            r.error = IMG_GetError();
            return r;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(r.surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(r.surface);
        r.surface = argb;
        if (!r.surface) r.error = SDL_GetError();
        else r.opaque = allOpaque(r.surface);
        return r;
    }
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            r.error = "cannot read the file";
            return r;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::uint64_t key = keyOf(bytes, w, h, world);
    const fs::path dir = folder();
    fs::path entry;
    bool rewriting = false;
    if (!dir.empty()) {
        entry = dir / (hex(key) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".px");
        std::string why;
        Raster cached = readEntry(entry, key, why, true);
        if (cached.surface) {
            ++nLoaded;
            return cached;
        }
        if (!why.empty()) {
            rewriting = true;
            r.note = "picture cache: " + entry.string() + " is unusable (" + why + "); drawing " + file.string() +
                     " anew";
        }
    }
    SDL_Surface* raw = rasteriseSvg(bytes, w, h, world);
    if (!raw) {
        r.error = IMG_GetError();
        return r;
    }
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) {  // put together from bands: already so
        r.surface = raw;
    } else {
        r.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    if (!r.surface) {
        r.error = SDL_GetError();
        return r;
    }
    r.opaque = allOpaque(r.surface);
    ++nRasterised;
    if (rewriting) ++nRewritten;
    if (!entry.empty() && writable.load()) {
        if (std::string err = writeEntry(dir, entry, key, r); !err.empty() && writable.exchange(false)) {
            std::string line = "picture cache: cannot write to " + dir.string() + " (" + err +
                               "); pictures are drawn anew at each launch";
            r.note = r.note.empty() ? line : r.note + "; " + line;
        }
    }
    return r;
}

std::uint64_t hash(const void* bytes, std::size_t n, std::uint64_t seed) { return fnv1a(bytes, n, seed); }

std::uint64_t programIdentity() {
    static const std::uint64_t id = [] {
        struct stat st {};
        if (::stat("/proc/self/exe", &st) != 0) return std::uint64_t{0};
        const std::uint64_t parts[5] = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                        static_cast<std::uint64_t>(st.st_size),
                                        static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                        static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
        return fnv1a(parts, sizeof parts);
    }();
    return id;
}

namespace {
// "KIND-PROGRAM-": the start of the names of KIND's entries made by this program.
std::string madePrefix(const std::string& kind) { return kind + "-" + hex(programIdentity()) + "-"; }

// Removes the entries of KIND that another program left: "KIND-" names not made by this one.
void forgetOtherPrograms(const fs::path& dir, const std::string& kind) {
    const std::string theirs = kind + "-", mine = madePrefix(kind);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& f = it->path();
        const std::string file = f.filename().string();
        if (file.rfind(theirs, 0) == 0 && file.rfind(mine, 0) != 0 && f.extension() == ".px") {
            std::error_code gone;
            fs::remove(f, gone);
        }
    }
}
}  // namespace

Raster readMade(const std::string& kind, std::uint64_t key) {
    const fs::path dir = folder();
    if (dir.empty()) return {};
    const fs::path entry = dir / (madePrefix(kind) + hex(key) + ".px");
    std::string why;
    Raster r = readEntry(entry, key, why, false);
    if (r.surface) ++nLoaded;
    else if (!why.empty()) r.note = "picture cache: " + entry.string() + " is unusable (" + why + "); making it anew";
    return r;
}

std::string storeMade(const std::string& kind, std::uint64_t key, SDL_Surface* surface) {
    const fs::path dir = folder();
    if (dir.empty() || !surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        surface->pitch != 4 * surface->w || !writable.load())
        return {};
    {
        // Once per folder and process: the first store is the first sign this program writes here.
        static std::mutex m;
        static std::set<fs::path> tidied;
        std::lock_guard lock(m);
        if (tidied.insert(dir).second) forgetOtherPrograms(dir, kind);
    }
    Raster r;
    r.surface = surface;
    r.opaque = allOpaque(surface);
    std::string err = writeEntry(dir, dir / (madePrefix(kind) + hex(key) + ".px"), key, r);
    r.surface = nullptr;  // the caller's
    if (!err.empty() && writable.exchange(false))
        return "picture cache: cannot write to " + dir.string() + " (" + err + "); pictures are drawn anew at each launch";
    return {};
}

int pruneUnused(int days) {
    const fs::path dir = folder();
    if (dir.empty()) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& f = it->path();
        const std::string name = f.filename().string();
        const bool entry = f.extension() == ".px", partial = name.find(".px.tmp") != std::string::npos;
        struct stat st {};
        if ((!entry && !partial) || ::lstat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::time_t used = std::max(st.st_atime, st.st_mtime);
        const double idle = std::difftime(now, used);
        if (idle < (partial ? 86400.0 : 86400.0 * days)) continue;
        std::error_code gone;
        if (fs::remove(f, gone)) ++removed;
    }
    return removed;
}

Counts counts() { return {nRasterised.load(), nLoaded.load(), nRewritten.load()}; }

void resetCounts() {
    nRasterised = 0;
    nLoaded = 0;
    nRewritten = 0;
}

}  // namespace zv::PictureCache
