#include "platform/Request.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace zv {
namespace {

constexpr std::string_view kFileScheme = "file://";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of a "file://" URL, or nothing when an escape is malformed.
std::optional<std::string> filePath(std::string_view rest) {
    if (rest.substr(0, 10) == "localhost/") rest.remove_prefix(9);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size()) return std::nullopt;
        int hi = hexDigit(rest[i + 1]), lo = hexDigit(rest[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return path;
}

RequestResult failure(std::string_view url, std::string_view reason) {
    return {false, "request failed for \"" + std::string(url) + "\": " + std::string(reason), {}};
}

}  // namespace

RequestResult requestBlocking(std::string_view url) {
    if (url.substr(0, kFileScheme.size()) != kFileScheme)
        return failure(url, "unsupported scheme (only file:// URLs can be read)");
    auto path = filePath(url.substr(kFileScheme.size()));
    if (!path || path->empty()) return failure(url, "malformed file URL");
    std::error_code ec;
    if (std::filesystem::is_directory(*path, ec)) return failure(url, "is a directory");
    std::ifstream in(*path, std::ios::binary);
    if (!in) return failure(url, std::strerror(errno));
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return failure(url, "read error");
    return {true, {}, std::move(body)};
}

}  // namespace zv
