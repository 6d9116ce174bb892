// zentrovan-board: the game's online leaderboard. Settings come from the environment, then the
// command line; the README's section on the board server lists them.
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Board.h"
#include "HttpServer.h"
#include "Storage.h"

namespace {

// The defaults named here are plain text, separate from the values in Settings, so a change to one
// needs the same change in the other.
const char* kUsage = R"(Usage: zentrovan-board [options]
  --listen ADDRESS:PORT        where to listen (default 127.0.0.1:8417; port 0 takes a free port)
  --db FILE                    SQLite database file (default zentrovan-board.db)
  --postgres CONNINFO          use PostgreSQL instead, e.g. "host=/run/postgresql dbname=board"
  --writes-per-minute N        writes allowed per credential (default 30; 0 turns the limit off)
  --requests-per-minute N      requests allowed per client address (default 6000; 0 turns it off)
  --score-rise-per-minute N    how fast a record's score may rise (default 2000000)
  --max-new-score N            the highest score a new record may start with (default 100000000)
  --threads N                  server threads (default: one per core)
  --pg-connections N           PostgreSQL connections in the pool (default: the threads)
  --trust-forwarded-for        take the client's address from X-Forwarded-For (behind a proxy)
  --reports-per-hour N         question reports allowed per credential (default 10; 0 turns it off)
  --admin-token TOKEN          opens the review page /admin/reports to whoever holds TOKEN
                               (16 to 512 letters, digits or -._~+/=; better set it in the environment)
  --help                       this text
Each option can also be set in the environment as ZENTROVAN_BOARD_ and its name in capitals with
underscores, e.g. ZENTROVAN_BOARD_WRITES_PER_MINUTE=60; the command line wins.
)";

// Numbers stay text until both sources have been read, so one table can fill every option and only
// the value that wins is checked. An empty threads or pgConnections means that none was given, and
// a default is worked out later.
struct Settings {
    std::string listen = "127.0.0.1:8417";
    std::string db = "zentrovan-board.db";
    std::string postgres;
    std::string writesPerMinute = "30", requestsPerMinute = "6000";
    std::string risePerMinute = "2000000", maxNewScore = "100000000";
    std::string threads, pgConnections;
    std::string reportsPerHour = "10", adminToken;
    bool trustForwardedFor = false;
};

// For wrong settings: status 2, while a storage or listening failure ends with 1. std::exit does
// not destroy main's local objects, which is harmless here because each call comes before the
// storage is open.
[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "zentrovan-board: %s\n", text.c_str());
    std::exit(2);
}

long long number(const std::string& name, const std::string& text, long long lo, long long hi) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise count against a good number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // An empty text needs its own test, because strtoll leaves end at its terminator just as after
    // a full number. "60s" fails at *end, and a number too long for long long fails through errno.
    if (text.empty() || *end || errno || v < lo || v > hi)
        die(name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + text + "\"");
    return v;
}

}  // namespace

// Settings are gathered, then checked and converted, and only then is the storage opened and the
// server started, so a bad option is reported before a database file is created.
int main(int argc, char** argv) {
    // A log pipe whose reader went away must not end the server; sockets never raise it anyway.
    std::signal(SIGPIPE, SIG_IGN);
    Settings s;
    // value points into s, so one loop can serve every option that takes a value; a new one needs
    // a member and a row below.
    struct Opt {
        const char* flag;
        const char* env;
        std::string* value;
    };
    Opt opts[] = {
        {"--listen", "ZENTROVAN_BOARD_LISTEN", &s.listen},
        {"--db", "ZENTROVAN_BOARD_DB", &s.db},
        {"--postgres", "ZENTROVAN_BOARD_POSTGRES", &s.postgres},
        {"--writes-per-minute", "ZENTROVAN_BOARD_WRITES_PER_MINUTE", &s.writesPerMinute},
        {"--requests-per-minute", "ZENTROVAN_BOARD_REQUESTS_PER_MINUTE", &s.requestsPerMinute},
        {"--score-rise-per-minute", "ZENTROVAN_BOARD_SCORE_RISE_PER_MINUTE", &s.risePerMinute},
        {"--max-new-score", "ZENTROVAN_BOARD_MAX_NEW_SCORE", &s.maxNewScore},
        {"--threads", "ZENTROVAN_BOARD_THREADS", &s.threads},
        {"--pg-connections", "ZENTROVAN_BOARD_PG_CONNECTIONS", &s.pgConnections},
        {"--reports-per-hour", "ZENTROVAN_BOARD_REPORTS_PER_HOUR", &s.reportsPerHour},
        {"--admin-token", "ZENTROVAN_BOARD_ADMIN_TOKEN", &s.adminToken},
    };
    // Runs before the command line is read, which is what lets the command line win. A variable
    // set to nothing still replaces the default, so an empty number is refused later rather than
    // ignored.
    for (auto& o : opts)
        if (const char* v = std::getenv(o.env)) *o.value = v;
    // Only exactly "1" turns it on; the flag on the command line can turn it on but not off again.
    if (const char* v = std::getenv("ZENTROVAN_BOARD_TRUST_FORWARDED_FOR")) s.trustForwardedFor = std::string(v) == "1";
    bool dbGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--trust-forwarded-for") {
            s.trustForwardedFor = true;
            continue;
        }
        bool known = false;
        for (auto& o : opts) {
            std::string flag = o.flag;
            // Accepts "--threads 8" and "--threads=8". Including the "=" in the prefix keeps a
            // longer name from matching a shorter flag. In the second form the value starts after
            // 9 + 1 characters, and any further "=" stays in it, as a CONNINFO needs.
            if (a == flag || a.rfind(flag + "=", 0) == 0) {
                known = true;
                if (a == flag) {
                    if (i + 1 >= argc) die(flag + " needs a value");
                    *o.value = argv[++i];
                } else {
                    *o.value = a.substr(flag.size() + 1);
                }
                // s.db has a default, so its value cannot tell whether the option was given. Only
                // the command line counts: a database file named in the environment does not clash
                // with PostgreSQL, which then wins.
                dbGiven |= flag == "--db";
            }
        }
        if (!known) die("unknown option " + a + " (see --help)");
    }
    if (dbGiven && !s.postgres.empty()) die("give --db or --postgres, not both");

    zvb::ServerOptions server;
    // The last colon splits off the port, since an IPv6 address has colons of its own:
    // "[::1]:8417" gives "[::1]" and 8417, and the brackets are then removed to leave "::1".
    auto colon = s.listen.rfind(':');
    if (colon == std::string::npos) die("--listen takes ADDRESS:PORT, not \"" + s.listen + "\"");
    server.address = s.listen.substr(0, colon);
    if (server.address.size() > 1 && server.address.front() == '[' && server.address.back() == ']')
        server.address = server.address.substr(1, server.address.size() - 2);
    if (server.address == "localhost") server.address = "127.0.0.1";
    server.port = static_cast<unsigned short>(number("the port of --listen", s.listen.substr(colon + 1), 0, 65535));
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // used.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    server.threads = s.threads.empty() ? static_cast<int>(cores) : static_cast<int>(number("--threads", s.threads, 1, 1024));
    server.trustForwardedFor = s.trustForwardedFor;

    zvb::BoardLimits limits;
    limits.writesPerMinute = number("--writes-per-minute", s.writesPerMinute, 0, 1'000'000'000);
    limits.requestsPerMinute = number("--requests-per-minute", s.requestsPerMinute, 0, 1'000'000'000);
    limits.score.risePerMinute = number("--score-rise-per-minute", s.risePerMinute, 0, zvb::kMaxScore);
    limits.score.maxNewScore = number("--max-new-score", s.maxNewScore, 0, zvb::kMaxScore);
    limits.reports.perHour = number("--reports-per-hour", s.reportsPerHour, 0, 1'000'000'000);
    // An empty token skips the check and is passed on to the board as it is.
    if (!s.adminToken.empty()) {
        // The token itself is never repeated in a message.
        bool ok = s.adminToken.size() >= 16 && s.adminToken.size() <= 512;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold for bytes above 127.
        for (char c : s.adminToken)
            ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~+/=").find(c) != std::string_view::npos);
        if (!ok) die("--admin-token must be 16 to 512 letters, digits or -._~+/=");
    }

    std::mutex logMutex;
    // The line and its newline are two writes, so the lock keeps lines from different threads from
    // running into each other. The lambda refers to logMutex, which must outlive everything that
    // logs.
    auto log = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };

    std::unique_ptr<zvb::Storage> storage;
    try {
        if (!s.postgres.empty()) {
            // Without its own setting the pool gets one connection per server thread.
            int pool = s.pgConnections.empty() ? server.threads : static_cast<int>(number("--pg-connections", s.pgConnections, 1, 1024));
            storage = zvb::openPostgres(s.postgres, pool);
        } else {
            storage = zvb::openSqlite(s.db, server.threads);
        }
    } catch (const zvb::StorageError& e) {
        std::fprintf(stderr, "zentrovan-board: %s\n", e.what());
        return 1;
    }

    // Uses the storage by reference, so it is declared after it and destroyed before it.
    zvb::Board board(*storage, limits, log, s.adminToken);
    try {
        zvb::serve(board, server, log);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentrovan-board: cannot listen on %s: %s\n", s.listen.c_str(), e.what());
        // The storage is already open here, so it is closed on this path too before leaving with
        // 1.
        storage->close();
        return 1;
    }
    // Must come before the message below, which is true only once the queued writes are finished.
    storage->close();
    log("stopped: every answered write is stored");
    return 0;
}
