#pragma once
// Temporary folders for tests and benchmarks: each one new and unique under the system's
// temporary folder ($TMPDIR, else /tmp), and removed with everything in it when its owner is done.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace zv::test {

// Makes the folder PREFIX-XXXXXX with six random letters (mkdtemp), which no other run shares.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder " + tmpl);
    return tmpl;
}

// Owns one temporary folder: made by the constructor, removed by the destructor, or earlier when
// another folder (or none) is assigned. A default TempDir holds no folder yet.
class TempDir {
public:
    TempDir() = default;
    explicit TempDir(const std::string& prefix) : path_(makeTempDir(prefix)) {}
    TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempDir& operator=(TempDir&& other) noexcept {
        if (this != &other) {
            remove();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }
    ~TempDir() { remove(); }

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    std::string string() const { return path_.string(); }
    bool empty() const { return path_.empty(); }

private:
    void remove() noexcept {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);  // a test that failed half-way may leave it busy
        path_.clear();
    }

    std::filesystem::path path_;
};

}  // namespace zv::test
