#pragma once
// Real server processes for the tests: the board server (build/zentrovan-board) on a free
// loopback port with its SQLite file in a temporary folder, or any other server that prints its
// address first; each stopped with SIGTERM when its owner is done. Records the tests need
// beforehand are written over HTTP like any client's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "platform/Http.h"

extern char** environ;

namespace zv::test {

// Runs the HTTP layer until every future in FUTURES is ready (the tests' own requests, outside
// any game frame). Throws after 15 s.
inline void awaitAll(const std::vector<HttpFuture>& futures) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        Http::poll();
        bool all = true;
        for (const auto& f : futures) all = all && f.ready();
        if (all) return;
        if (std::chrono::steady_clock::now() > end) throw std::runtime_error("the board did not answer in 15 s");
        Http::waitForActivity(5);
    }
}

inline HttpResponse fetch(HttpRequest r) {
    HttpFuture f = Http::send(std::move(r));
    awaitAll({f});
    return f.response();
}

// A server process of the tests' own: started with its standard output on a pipe and its
// standard error in LOG, ready once it has printed its first line (which names its address),
// stopped with SIGTERM (then SIGKILL) by stop() or the destructor.
class ServerProcess {
public:
    ServerProcess(std::vector<std::string> args, const std::filesystem::path& log) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + args[0]);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (firstLine_.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            if (std::chrono::steady_clock::now() > end || poll(&p, 1, 100) < 0) break;
            char buf[256];
            ssize_t n = p.revents ? read(out[0], buf, sizeof buf) : 0;
            if (p.revents && n <= 0) break;
            firstLine_.append(buf, n > 0 ? n : 0);
        }
        close(out[0]);
        firstLine_ = firstLine_.substr(0, firstLine_.find('\n'));
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& firstLine() const { return firstLine_; }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 100 && (done = waitpid(pid_, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string firstLine_;
};

class BoardServer {
public:
    // EXTRA: more zentrovan-board options. The write limit is off unless a test sets one, since
    // the tests write many records with one credential.
    explicit BoardServer(std::vector<std::string> extra = {})
        : dir_("zv-board"), process_(arguments(dir_, extra), dir_ / "access.log") {
        const std::string prefix = "listening on ";
        if (process_.firstLine().rfind(prefix, 0) != 0)
            throw std::runtime_error("the board server did not start: '" + process_.firstLine() + "'");
        url_ = process_.firstLine().substr(prefix.size());
    }

    const std::string& url() const { return url_; }
    std::string recordUrl(const std::string& nick) const { return url_ + "/leaderboard/" + Http::escape(nick) + ".json"; }

    // The record under NICK, or null.
    nlohmann::json record(const std::string& nick) const {
        HttpResponse r = fetch({"GET", recordUrl(nick)});
        if (!r.ok()) throw std::runtime_error(r.describe());
        return nlohmann::json::parse(r.body);
    }

    // Writes the records all at once, owned by another installation than the game's.
    void seed(const std::vector<nlohmann::json>& records, const std::string& secret = std::string(64, 'e')) const {
        std::vector<HttpFuture> replies;
        for (const auto& rec : records) {
            HttpRequest req{"PATCH", recordUrl(rec["username"]), rec.dump()};
            req.headers.push_back("Authorization: Bearer " + secret);
            replies.push_back(Http::send(std::move(req)));
        }
        awaitAll(replies);
        for (const auto& f : replies)
            if (!f.response().ok()) throw std::runtime_error("seeding failed: " + f.response().describe());
    }

    // Seeds other players "pFROM" .. "p(TO-1)": player I has avatar I % 26, frame I % 4 and scores
    // 1000 * (I + 1), so a higher number stands higher on the board.
    void seedOthers(int from, int to) const {
        std::vector<nlohmann::json> records;
        for (int i = from; i < to; ++i)
            records.push_back(
                {{"username", "p" + std::to_string(i)}, {"resim", i % 26}, {"frame", i % 4}, {"score", 1000LL * (i + 1)}});
        if (!records.empty()) seed(records);
    }

    // Stops the server, as when it goes down under a player.
    void stop() { process_.stop(); }
    // Its standard error: one line per request it answered.
    std::filesystem::path accessLog() const { return dir_ / "access.log"; }

private:
    static std::vector<std::string> arguments(const TempDir& dir, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {ZV_BOARD_BINARY, "--listen", "127.0.0.1:0", "--db", (dir / "board.db").string(),
                                         "--writes-per-minute", "0", "--threads", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    TempDir dir_;
    ServerProcess process_;
    std::string url_;
};

// python3 -m http.server on a free port, serving a folder of the test's own.
// COMMAND, when given, is another server that prints the same first line ("... port N ...").
class FileServer {
public:
    explicit FileServer(const std::vector<std::string>& command = {})
        : dir_("zv-http"), process_(arguments(dir_, command), dir_ / "server.log") {
        // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
        const std::string& line = process_.firstLine();
        size_t at = line.find(" port ");
        if (at == std::string::npos) throw std::runtime_error("the file server did not start: '" + line + "'");
        port_ = std::stoi(line.substr(at + 6));
    }
    std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    const TempDir& dir() const { return dir_; }

private:
    static std::vector<std::string> arguments(const TempDir& dir, const std::vector<std::string>& command) {
        if (!command.empty()) return command;
        return {"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", (dir / "www").string(), "0"};
    }
    TempDir dir_;
    ServerProcess process_;
    int port_ = 0;
};

}  // namespace zv::test
