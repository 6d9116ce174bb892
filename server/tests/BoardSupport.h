#pragma once
// What the board's tests (and its benchmark) use to reach a real server: a blocking HTTP/1.1
// connection to 127.0.0.1, the server as a child process on a free port, and the two storage
// backends, each fresh for one test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../tests/TempDir.h"

extern char** environ;

namespace zvb::test {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Deadlines only catch a hung server; they are far above what a request takes.
constexpr int kDeadlineMs = 15'000;

struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    json value() const { return json::parse(body, nullptr, false); }
    std::string error() const {
        json j = value();
        return j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "";
    }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// One keep-alive connection. Throws std::runtime_error when the server closes it or a deadline passes.
class HttpConnection {
public:
    explicit HttpConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
            throw std::runtime_error("cannot connect to port " + std::to_string(port));
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    HttpConnection(const HttpConnection&) = delete;
    ~HttpConnection() {
        if (fd_ >= 0) ::close(fd_);
    }

    HttpResponse request(const std::string& method, const std::string& target, const std::string& body = "",
                         const std::string& secret = "", const std::string& extraHeaders = "") {
        sendRaw(head(method, target, body.size(), secret, extraHeaders) + body);
        return readResponse();
    }

    static std::string head(const std::string& method, const std::string& target, std::size_t bodySize,
                            const std::string& secret = "", const std::string& extraHeaders = "") {
        std::string h = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!secret.empty()) h += "Authorization: Bearer " + secret + "\r\n";
        if (bodySize || method == "PATCH") h += "Content-Type: application/json\r\nContent-Length: " + std::to_string(bodySize) + "\r\n";
        return h + extraHeaders + "\r\n";
    }

    void sendRaw(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("the server closed the connection while we sent");
            sent += static_cast<std::size_t>(n);
        }
    }

    HttpResponse readResponse() {
        std::size_t end;
        while ((end = buf_.find("\r\n\r\n")) == std::string::npos) fill();
        HttpResponse r;
        std::istringstream head(buf_.substr(0, end));
        std::string line;
        std::getline(head, line);
        if (line.rfind("HTTP/1.1 ", 0) != 0) throw std::runtime_error("not an HTTP answer: " + line);
        r.status = std::stoi(line.substr(9, 3));
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            r.headers[name] = value;
        }
        std::size_t length = std::stoul(r.header("content-length").empty() ? "0" : r.header("content-length"));
        buf_.erase(0, end + 4);
        while (buf_.size() < length) fill();
        r.body = buf_.substr(0, length);
        buf_.erase(0, length);
        return r;
    }

    // Whether the server closed the connection (reads end of stream) within the deadline.
    bool closedByServer(int ms = kDeadlineMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char c;
        return ::recv(fd_, &c, 1, 0) <= 0;
    }

private:
    void fill() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kDeadlineMs) <= 0) throw std::runtime_error("no answer from the server in time");
        char chunk[65536];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) throw std::runtime_error("the server closed the connection");
        buf_.append(chunk, static_cast<std::size_t>(n));
    }

    int fd_ = -1;
    std::string buf_;
};

inline std::string randomHex(std::size_t bytes) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned>(rng() & 0xFF));
        out += b;
    }
    return out;
}

// An installation's secret, as the game makes it: 32 random bytes in hex.
inline std::string newSecret() { return randomHex(32); }

inline std::string percentEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '~') out += static_cast<char>(c);
        else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

inline std::string recordPath(const std::string& nick) { return "/leaderboard/" + percentEncode(nick) + ".json"; }

inline std::string recordBody(const std::string& nick, int resim, int frame, long long score) {
    return json{{"username", nick}, {"resim", resim}, {"frame", frame}, {"score", score}}.dump();
}

// The server as a child process, its standard output on a pipe (for the listening line) and its
// standard error in a file (the access log).
class BoardProcess {
public:
    BoardProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& logFile)
        : logFile_(logFile) {
        int out[2];
        if (pipe2(out, O_CLOEXEC)) throw std::runtime_error("pipe failed");
        int err = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err, 2);
        std::vector<std::string> all{binary};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, binary.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + binary);
        }
        out_ = out[0];
    }
    BoardProcess(const BoardProcess&) = delete;
    ~BoardProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // The first line on standard output; empty when the server exited or said nothing in time.
    std::string firstLine() {
        std::string line;
        auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (Clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            if (::read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    // Reads the listening line; returns the port, or throws with what the server wrote.
    int waitListening() {
        std::string line = firstLine();
        const std::string prefix = "listening on http://127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the server did not start: \"" + line + "\" " + log());
        return std::stoi(line.substr(prefix.size()));
    }

    std::string restOfStdout() {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out_, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
        return all;
    }

    void signal(int sig) { ::kill(pid_, sig); }

    // The exit status, or -SIGNAL when killed, or -1000 when it did not end in time (then killed).
    int wait(int ms = kDeadlineMs) {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        int status = 0;
        while (true) {
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string log() const {
        std::ifstream in(logFile_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    pid_t pid() const { return pid_; }

private:
    std::string logFile_;
    pid_t pid_ = -1;
    int out_ = -1;
};

// Runs PROGRAM with ARGS and waits; returns its exit status (-1 when it could not run).
inline int runQuietly(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::string cmd;
    for (auto& a : args) cmd += "'" + a + "' ";
    cmd += "2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::string all;
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    if (output) *output = all;
    int st = ::pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A backend's storage, fresh for one test: the arguments that point a server at it, kept across
// restarts of the server, and its own integrity check.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::vector<std::string> args() const = 0;
    // Empty when the database passes its integrity check, else what the check said.
    virtual std::string integrityProblems() const = 0;
};

}  // namespace zvb::test
