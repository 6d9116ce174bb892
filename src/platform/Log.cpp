#include "platform/Log.h"

#include <cstdio>
#include <fstream>

namespace zv::Log {
namespace {
struct State {
    std::ofstream file;
    bool echo = true;
    std::vector<std::string> pending;
};
State& state() {
    static State s;
    return s;
}
void write(std::string_view level, std::string_view line) {
    auto& s = state();
    std::string full = std::string(level) + std::string(line);
    if (s.echo) std::fprintf(stderr, "%s\n", full.c_str());
    if (s.file.is_open()) {
        s.file << full << '\n';
        s.file.flush();
    }
    // Bounded so a game that logs every frame without a reader cannot grow without end.
    if (s.pending.size() >= 10000) s.pending.erase(s.pending.begin(), s.pending.begin() + 5000);
    s.pending.push_back(std::move(full));
}
}  // namespace

void info(std::string_view line) { write("", line); }
void error(std::string_view line) { write("error: ", line); }

void openFile(const std::filesystem::path& file) {
    auto& s = state();
    if (s.file.is_open()) s.file.close();
    s.file.open(file, std::ios::app);
}

void setEcho(bool echo) { state().echo = echo; }

std::vector<std::string> drain() {
    std::vector<std::string> out;
    out.swap(state().pending);
    return out;
}

}  // namespace zv::Log
