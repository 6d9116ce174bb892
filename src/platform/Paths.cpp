#include "platform/Paths.h"

#include <cstdlib>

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

fs::path defaultAssetsDir(const fs::path& executable) {
    std::error_code ec;
    fs::path exe = fs::canonical(executable, ec);
    if (ec) exe = fs::absolute(executable);
    fs::path dir = exe.parent_path();
    if (fs::is_directory(dir / "assets")) return dir / "assets";
    return dir.parent_path() / "share" / "zentrovan" / "assets";
}

void setDataDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    data() = dir;
}
void setAssetsDir(const fs::path& dir) { assets() = dir; }
const fs::path& dataDir() { return data(); }
const fs::path& assetsDir() { return assets(); }

}  // namespace zv::Paths
