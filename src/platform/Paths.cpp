#include "platform/Paths.h"

#include <cstdlib>
#include <ctime>

namespace zv::Paths {
namespace fs = std::filesystem;
namespace {
fs::path& data() {
    static fs::path p;
    return p;
}
fs::path& assets() {
    static fs::path p;
    return p;
}
}  // namespace

fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zentrovan";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "zentrovan";
    return fs::current_path() / "zentrovan-data";
}

fs::path defaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "zentrovan";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "zentrovan";
    return {};
}

fs::path defaultAssetsDir(const fs::path& executable) {
    std::error_code ec;
    fs::path exe = fs::canonical(executable, ec);
    if (ec) exe = fs::absolute(executable);
    fs::path dir = exe.parent_path();
    if (fs::is_directory(dir / "assets")) return dir / "assets";
    // Installed: the game is in PREFIX/bin (or /usr/games) and its assets in
    // PREFIX/share/games/zentrovan, one folder up from either.
    return dir.parent_path() / "share" / "games" / "zentrovan";
}

void setDataDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    data() = dir;
}
void setAssetsDir(const fs::path& dir) { assets() = dir; }
const fs::path& dataDir() { return data(); }
const fs::path& assetsDir() { return assets(); }

std::filesystem::path asideName(const std::filesystem::path& file, const std::string& tag, bool wal) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path base = file;
    base += "." + tag + "-" + stamp;
    auto taken = [wal](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::exists(p, ec) || (wal && std::filesystem::exists(std::filesystem::path(p) += "-wal", ec));
    };
    std::filesystem::path candidate = base;
    for (int n = 2; taken(candidate); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace zv::Paths
