#pragma once
// Blocking read of a packaged asset by URL. Packaged assets that live inside an application
// archive are addressed by URL rather than by path; on the desktop only "file://" URLs exist.
#include <string>
#include <string_view>

namespace zv {

struct RequestResult {
    bool ok;
    std::string error;  // empty when ok; otherwise names the URL and the reason
    std::string body;   // the bytes read, when ok
};

// Reads the whole resource at URL before returning. "file://PATH" (also "file://localhost/PATH",
// with %XX escapes decoded) reads a local file; any other scheme fails with an error.
RequestResult requestBlocking(std::string_view url);

}  // namespace zv
