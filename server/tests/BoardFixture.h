/*
 * Gives each BoardTest case a storage backend chosen by the test parameter and a server process
 * started on it. SetUp builds the backend, start() turns its args() into a command line and keeps
 * the port the server reports, and call(), put() and board() go through that port, so start() has
 * to come first. The backend outlives a server, so a second start() in one test finds the records
 * of the first. PostgreSQL cases depend on PgCluster, whose skipReason is checked before a
 * database is created.
 */
#pragma once
// The board's tests on both storage backends: a fresh SQLite file or a fresh database on the
// PostgreSQL cluster that CTest starts (pg_cluster.sh), and a server started on it per test.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "BoardSupport.h"

namespace zvb::test {

namespace fs = std::filesystem;
using zv::test::TempDir;

class SqliteBackend final : public Backend {
public:
    SqliteBackend() : dir_("zv-board") {}
    std::vector<std::string> args() const override { return {"--db", (dir_ / "board.db").string()}; }
    std::string integrityProblems() const override {
        sqlite3* db = nullptr;
        std::string file = (dir_ / "board.db").string();
        // Read-only, so the check cannot create a missing file. SQLite can hand back a handle even
        // when opening fails, hence the close on the error path.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return "cannot open " + file;
        }
        std::string result;
        // SQLite answers with the single row "ok" or with rows that describe problems; the
        // callback joins them, and returning 0 asks for the next row.
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) += v[0] ? v[0] : "";
            return 0;
        }, &result, nullptr);
        sqlite3_close(db);
        return result == "ok" ? "" : result;
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

const std::string kPgBin = "/usr/lib/postgresql/15/bin/";

// The cluster CTest started, or why there is none.
struct PgCluster {
    std::string folder, skipReason;
    static const PgCluster& get() {
        static PgCluster c = [] {
            PgCluster c;
            const char* state = std::getenv("ZV_BOARD_PG_STATE");
            if (!state) {
                c.skipReason = "no PostgreSQL cluster: run these tests through ctest, which starts one";
                return c;
            }
            std::ifstream in(state);
            std::string what;
            in >> what;
            // Skips the line break after the first word, then takes the whole line, so a skip
            // reason keeps its spaces. After "ready" the same line is the cluster's folder.
            std::getline(in >> std::ws, c.folder);
            if (what != "ready") c.skipReason = what == "skip" ? c.folder : "the PostgreSQL cluster did not start";
            return c;
        }();
        return c;
    }
};

class PostgresBackend final : public Backend {
public:
    PostgresBackend() : name_("board_" + randomHex(6)) {
        const auto& c = PgCluster::get();
        std::string out;
        // Throwing here means the destructor never runs, so no dropdb is tried for a database that
        // was not created.
        if (runQuietly({kPgBin + "createdb", "-h", c.folder, "-p", "5432", "-U", "board", name_}, &out) != 0)
            throw std::runtime_error("createdb failed: " + out);
    }
    ~PostgresBackend() override {
        // Without --force, dropdb refuses while a session is still connected.
        runQuietly({kPgBin + "dropdb", "--force", "-h", PgCluster::get().folder, "-p", "5432", "-U", "board", name_});
    }
    std::vector<std::string> args() const override {
        return {"--postgres", "host=" + PgCluster::get().folder + " port=5432 user=board dbname=" + name_};
    }
    std::string integrityProblems() const override {
        std::string out;
        int rc = runQuietly({kPgBin + "pg_amcheck", "-h", PgCluster::get().folder, "-p", "5432", "-U", "board",
                             "--install-missing", "--heapallindexed", "-d", name_}, &out);
        return rc == 0 ? "" : "pg_amcheck: " + out;
    }

private:
    std::string name_;
};

inline std::unique_ptr<Backend> makeBackend(const std::string& kind) {
    if (kind == "sqlite") return std::make_unique<SqliteBackend>();
    return std::make_unique<PostgresBackend>();
}

// One backend, and a server on it started per test (and again when a test restarts it).
class BoardTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so backend_ is not used while
        // null.
        if (GetParam() == "postgres" && !PgCluster::get().skipReason.empty()) GTEST_SKIP() << PgCluster::get().skipReason;
        backend_ = makeBackend(GetParam());
    }

    // Starts a server with the test's EXTRA flags; returns its port.
    int start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--listen", "127.0.0.1:0"};
        for (auto& a : backend_->args()) args.push_back(a);
        for (auto& a : extra) args.push_back(a);
        // The new process is up before the old BoardProcess is destroyed and killed. Both append
        // to one log file.
        server_ = std::make_unique<BoardProcess>(ZV_BOARD_BINARY, args, (logDir_ / "board.log").string());
        port_ = server_->waitListening();
        return port_;
    }

    HttpResponse call(const std::string& method, const std::string& target, const std::string& body = "",
                      const std::string& secret = "") {
        HttpConnection c(port_);
        return c.request(method, target, body, secret);
    }

    HttpResponse put(const std::string& nick, const std::string& secret, int resim, int frame, long long score) {
        return call("PATCH", recordPath(nick), recordBody(nick, resim, frame, score), secret);
    }

    json board(int n = 200, const std::string& which = "limitToLast") {
        HttpResponse r = call("GET", "/leaderboard.json?orderBy=%22score%22&" + which + "=" + std::to_string(n));
        EXPECT_EQ(r.status, 200) << r.body;
        return r.value();
    }

    // Declared before server_ and so destroyed after it: the server is gone before its storage is
    // removed.
    std::unique_ptr<Backend> backend_;
    TempDir logDir_{"zv-board-log"};
    std::unique_ptr<BoardProcess> server_;
    int port_ = 0;
};

}  // namespace zvb::test
