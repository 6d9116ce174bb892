#pragma once
// The headless driver: one command per line in, one JSON object per line out. The scene tests
// send the same commands through this class, so a test can be replayed by hand with
// `zentrovan --headless --stdio`.
#include <string>

#include <nlohmann/json.hpp>

namespace zv {

class App;
class Node;

class Driver {
public:
    explicit Driver(App& app) : app_(app) {}
    // Runs one command and answers {"ok":true,...} or {"ok":false,"error":"..."}.
    nlohmann::json handle(const std::string& line);
    bool quit() const { return quit_; }
    // Reads commands from stdin until quit or end of input. Returns the exit code.
    int runStdio();

    static nlohmann::json dump(const Node& n);

private:
    nlohmann::json run(const std::string& cmd, const std::string& rest);
    Node& node(const std::string& path);
    App& app_;
    bool quit_ = false;
};

}  // namespace zv
