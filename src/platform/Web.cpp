#include "platform/Web.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace zv::Web {
namespace {
struct State {
    bool headless = false;
    std::vector<std::string> opened;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void setHeadless(bool headless) { state().headless = headless; }

void openURL(const std::string& url) {
    state().opened.push_back(url);
    if (state().headless) return;
    // Only web addresses go to the opener, and never through a shell.
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        Log::error("refusing to open a non-web address: " + url);
        return;
    }
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::error("cannot start xdg-open for " + url);
        return;
    }
    // Reap the opener when it exits, without holding up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

std::vector<std::string> drainOpened() {
    std::vector<std::string> out;
    out.swap(state().opened);
    return out;
}

}  // namespace zv::Web
