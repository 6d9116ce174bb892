#include "platform/Resources.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv::Resources {
namespace fs = std::filesystem;
namespace {
std::map<std::string, std::weak_ptr<const Sprite>>& sprites() {
    static std::map<std::string, std::weak_ptr<const Sprite>> m;
    return m;
}
std::map<std::string, std::weak_ptr<AudioClip>>& clips() {
    static std::map<std::string, std::weak_ptr<AudioClip>> m;
    return m;
}

// The length of a RIFF/WAVE file from its header, without decoding it.
double wavDuration(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return 0;
    std::uint32_t byteRate = 0;
    while (in) {
        char id[4];
        std::uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
        std::string chunk(id, 4);
        if (chunk == "fmt ") {
            char fmt[16];
            if (!in.read(fmt, 16)) break;
            std::memcpy(&byteRate, fmt + 8, 4);
            in.seekg(size - 16, std::ios::cur);
        } else if (chunk == "data") {
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

// The length of an Ogg Vorbis file without decoding it: the rate from the identification header
// on the first page, the sample count from the granule position of the last page.
double oggDuration(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[27 + 255];
    if (!in.read(head, 27) || std::string(head, 4) != "OggS") return 0;
    const auto segments = static_cast<unsigned char>(head[26]);
    char id[16];
    if (!in.read(head + 27, segments) || !in.read(id, 16) || std::string(id, 7) != "\x01vorbis") return 0;
    std::uint32_t rate = 0;
    std::memcpy(&rate, id + 12, 4);
    if (rate == 0) return 0;
    // A last page is at most 64 KiB long, so its header lies in the file's last 64 KiB.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return 0;
    const std::uintmax_t tail = std::min<std::uintmax_t>(size, 65536 + 27);
    std::string end(tail, '\0');
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(end.data(), static_cast<std::streamsize>(tail))) return 0;
    // The last page header: "OggS", stream version 0, and a granule position (a page on which
    // no packet ends has none, -1: look further back).
    for (auto at = end.rfind("OggS"); at != std::string::npos; at = at ? end.rfind("OggS", at - 1) : std::string::npos) {
        if (at + 14 > end.size() || end[at + 4] != 0) continue;
        std::int64_t granule = 0;
        std::memcpy(&granule, end.data() + at + 6, 8);
        if (granule >= 0) return static_cast<double>(granule) / rate;
    }
    return 0;
}
}  // namespace

bool staysInsideAssets(const std::string& path) {
    fs::path p(path);
    if (p.has_root_path()) return false;
    for (const fs::path& part : p)
        if (part == "..") return false;
    return true;
}

fs::path find(const std::string& path, std::initializer_list<const char*> extensions) {
    if (path.empty() || !staysInsideAssets(path)) return {};
    const fs::path root = Paths::assetsDir();
    fs::path p(path);
    std::error_code ec;
    if (p.has_extension()) {
        for (const fs::path& c : {root / p, root / "Resources" / p})
            if (fs::is_regular_file(c, ec)) return c;
        return {};
    }
    for (const char* ext : extensions) {
        fs::path c = root / "Resources" / (path + ext);
        if (fs::is_regular_file(c, ec)) return c;
    }
    return {};
}

SpriteRef sprite(const std::string& path) {
    auto& cache = sprites();
    if (auto it = cache.find(path); it != cache.end())
        if (auto s = it->second.lock()) return s;
    fs::path file = find(path, {".svg", ".png", ".jpg"});
    if (file.empty()) {
        Log::error("picture not found: " + path);
        return nullptr;
    }
    auto s = std::make_shared<const Sprite>(Sprite{path, file});
    cache[path] = s;
    return s;
}

ClipRef clip(const std::string& path) {
    auto& cache = clips();
    if (auto it = cache.find(path); it != cache.end())
        if (auto c = it->second.lock()) return c;
    fs::path file = find(path, {".wav", ".ogg"});
    if (file.empty()) {
        Log::error("audio clip not found: " + path);
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name = path;
    c->file = file;
    c->duration = file.extension() == ".ogg" ? oggDuration(file) : wavDuration(file);
    cache[path] = c;
    return c;
}

void clearCache() {
    sprites().clear();
    clips().clear();
}

}  // namespace zv::Resources
