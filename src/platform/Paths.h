#pragma once
// Where the game keeps its files: the per-user data folder (writable) and the packaged asset
// folder (read-only). Set once at start-up from the command line; tests point them at temp dirs.
#include <filesystem>
#include <optional>
#include <string>

namespace zv::Paths {

// --data-dir, else $XDG_DATA_HOME/zentrovan, else ~/.local/share/zentrovan.
std::filesystem::path defaultDataDir();
// $XDG_CACHE_HOME/zentrovan, else ~/.cache/zentrovan (empty when neither can be named): where
// pictures rasterised once are kept for the next launch.
std::filesystem::path defaultCacheDir();
// build/assets beside the binary (a build folder), else ../share/games/zentrovan beside its
// folder (an installed game: PREFIX/bin or /usr/games).
std::filesystem::path defaultAssetsDir(const std::filesystem::path& executable);

void setDataDir(const std::filesystem::path& dir);    // creates it when missing
void setAssetsDir(const std::filesystem::path& dir);
const std::filesystem::path& dataDir();
const std::filesystem::path& assetsDir();

// A free name beside FILE for moving a damaged copy aside without deleting it:
// "profile.db" -> "profile.db.TAG-20250131-142501", then "-2", "-3"... when two are found within
// one second. A name is taken when it exists, or when its "-wal" file does and WAL is true.
std::filesystem::path asideName(const std::filesystem::path& file, const std::string& tag, bool wal = false);

}  // namespace zv::Paths
