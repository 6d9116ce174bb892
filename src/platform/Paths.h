#pragma once
// Where the game keeps its files: the per-user data folder (writable) and the packaged asset
// folder (read-only). Set once at start-up from the command line; tests point them at temp dirs.
#include <filesystem>
#include <optional>
#include <string>

namespace zv::Paths {

// --data-dir, else $XDG_DATA_HOME/zentrovan, else ~/.local/share/zentrovan.
std::filesystem::path defaultDataDir();
// build/assets beside the binary, else ../share/zentrovan/assets beside it.
std::filesystem::path defaultAssetsDir(const std::filesystem::path& executable);

void setDataDir(const std::filesystem::path& dir);    // creates it when missing
void setAssetsDir(const std::filesystem::path& dir);
const std::filesystem::path& dataDir();
const std::filesystem::path& assetsDir();

}  // namespace zv::Paths
