// The PostgreSQL backend: a pool of connections, each with its statements prepared once. A write
// is one transaction that locks the record's row (SELECT ... FOR UPDATE) or, for a new nick,
// inserts it with INSERT ... ON CONFLICT DO NOTHING: of writers racing for one new nick exactly
// one insert takes, and the others see the row and its owner on their next try. The SQL keeps to
// what PostgreSQL-compatible distributed databases accept: no advisory locks, no server functions.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <type_traits>

#include "Storage.h"

namespace zvb {

namespace {

// These run at each start, hence IF NOT EXISTS; a table that is already there keeps its columns as
// they are. COLLATE "C" orders nick and key by their bytes whatever the database's locale. A
// settled_ms of 0 stands for a report that is still open.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS board_records ("
    " nick TEXT COLLATE \"C\" PRIMARY KEY,"
    " resim INTEGER NOT NULL,"
    " frame INTEGER NOT NULL,"
    " score BIGINT NOT NULL,"
    " owner TEXT NOT NULL,"
    " written_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS board_records_by_score ON board_records (score, nick)",
    "CREATE TABLE IF NOT EXISTS board_reports ("
    " key TEXT COLLATE \"C\" PRIMARY KEY,"
    " created_ms BIGINT NOT NULL,"
    " owner TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " settled_ms BIGINT NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS board_reports_by_time ON board_reports (created_ms, key)",
};

struct Statement {
    const char* name;
    const char* sql;
};
// Each connection prepares the whole list, and run() picks an entry by its name. The entries get,
// first and last select the same four columns in the order that row() reads them, so a change to
// one needs the same change in the others.
const Statement kStatements[] = {
    {"get", "SELECT nick, resim, frame, score FROM board_records WHERE nick = $1"},
    {"first", "SELECT nick, resim, frame, score FROM board_records ORDER BY score, nick LIMIT $1"},
    {"last", "SELECT nick, resim, frame, score FROM board_records ORDER BY score DESC, nick DESC LIMIT $1"},
    {"lock", "SELECT resim, frame, score, owner, written_ms FROM board_records WHERE nick = $1 FOR UPDATE"},
    {"insert", "INSERT INTO board_records (nick, resim, frame, score, owner, written_ms) VALUES ($1, $2, $3, $4, $5, $6) "
               "ON CONFLICT (nick) DO NOTHING RETURNING nick"},
    {"update", "UPDATE board_records SET resim = $2, frame = $3, score = $4, written_ms = $5 WHERE nick = $1"},
    {"delete", "DELETE FROM board_records WHERE nick = $1 AND owner = $2 RETURNING nick"},
    {"owner", "SELECT owner FROM board_records WHERE nick = $1"},
    {"add_report", "INSERT INTO board_reports (key, created_ms, owner, body) VALUES ($1, $2, $3, $4) "
                   "ON CONFLICT (key) DO NOTHING"},
    {"reports", "SELECT key, created_ms, owner, body, settled_ms FROM board_reports "
                "ORDER BY created_ms DESC, key DESC LIMIT $1"},
    {"settle", "UPDATE board_reports SET settled_ms = CASE WHEN settled_ms = 0 THEN $2 ELSE settled_ms END "
               "WHERE key = $1 RETURNING key"},
};

// Owns one libpq result. PQclear accepts null, which lets run() take the pointer out of a local
// Result and hand it on in a new one without clearing it twice.
struct Result {
    PGresult* r;
    explicit Result(PGresult* res) : r(res) {}
    Result(const Result&) = delete;
    ~Result() { PQclear(r); }
    int rows() const { return PQntuples(r); }
    std::string text(int row, int col) const { return {PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col))}; }
    std::int64_t number(int row, int col) const { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
    std::string state() const {
        const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        return s ? s : "";
    }
};

// A retryable conflict between transactions: serialization failure or deadlock.
struct Conflict {};

class Connection {
public:
    explicit Connection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        // PQconnectdb returns a handle even when it fails. A constructor that throws runs no
        // destructor, so the handle is freed here, after its message has been copied out.
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string text = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw StorageError("cannot connect to PostgreSQL: " + trim(text));
        }
        PQsetClientEncoding(conn_, "UTF8");
        // By default libpq prints notices to standard error, and CREATE ... IF NOT EXISTS raises
        // one for whatever exists already.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(conn_); }

    void prepareAll() {
        for (const Statement& s : kStatements) {
            Result r(PQprepare(conn_, s.name, s.sql, 0, nullptr));
            check(r, PGRES_COMMAND_OK);
        }
    }

    void exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        check(r, PGRES_COMMAND_OK);
    }

    // Sends the texts as $1, $2 and so on. The arrays have room for eight values; the longest
    // list, that of insert, has six. WANT is the status that counts as success: PGRES_TUPLES_OK
    // for SELECT and RETURNING, even with no rows, and PGRES_COMMAND_OK for the rest.
    Result run(const char* name, std::initializer_list<std::string> params, ExecStatusType want = PGRES_TUPLES_OK) {
        const char* values[8];
        int lengths[8];
        int n = 0;
        for (const std::string& p : params) {
            values[n] = p.c_str();
            lengths[n] = static_cast<int>(p.size());
            ++n;
        }
        Result r(PQexecPrepared(conn_, name, n, values, lengths, nullptr, 0));
        check(r, want);
        return Result(std::exchange(r.r, nullptr));
    }

    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

private:
    static std::string trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }
    void check(const Result& r, ExecStatusType want) {
        if (PQresultStatus(r.r) == want) return;
        std::string state = r.state();
        // After a serialization failure (40001) or a deadlock (40P01) the server has given up the
        // transaction, and running it again from BEGIN can succeed.
        if (state == "40001" || state == "40P01") throw Conflict{};
        throw StorageError("PostgreSQL: " + trim(PQerrorMessage(conn_)));
    }

    PGconn* conn_;
};

// Keeps at most size_ connections. An operation borrows one through withConnection() and a Lease,
// which gives it back also when the work throws.
class PostgresStorage final : public Storage {
public:
    // Opens one connection at once, so a wrong conninfo or a schema that can't be made throws here
    // and not at the first request. No lock is needed, as no other thread has the object yet.
    PostgresStorage(const std::string& conninfo, int connections) : conninfo_(conninfo), size_(std::max(1, connections)) {
        auto first = std::make_unique<Connection>(conninfo_);
        // Servers starting together may race to create the table; the loser finds it made.
        for (int attempt = 0;; ++attempt) {
            try {
                for (const char* sql : kSchema) first->exec(sql);
                break;
            } catch (const StorageError&) {
                if (attempt == 3) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        // This comes after the schema because the server looks up a statement's tables when it
        // prepares it.
        first->prepareAll();
        idle_.push_back(std::move(first));
        made_ = 1;
    }

    std::optional<Record> get(const std::string& nick) override {
        return withConnection([&](Connection& c) -> std::optional<Record> {
            Result r = c.run("get", {nick});
            if (r.rows() == 0) return std::nullopt;
            return row(r, 0);
        });
    }

    std::vector<Record> ordered(int limit, bool fromEnd) override {
        return withConnection([&](Connection& c) {
            // For the end of the board the largest are read first, so that LIMIT keeps the right
            // ones, and then turned round. With scores 10, 20, 30 and a limit of 2, last reads 30,
            // 20 and the result is 20, 30. Both ways come out ascending.
            Result r = c.run(fromEnd ? "last" : "first", {std::to_string(limit)});
            std::vector<Record> out;
            out.reserve(r.rows());
            for (int i = 0; i < r.rows(); ++i) out.push_back(row(r, i));
            if (fromEnd) std::reverse(out.begin(), out.end());
            return out;
        });
    }

    WriteResult write(const std::string& nick, const Patch& patch, const std::string& owner, std::int64_t nowMs,
                      const ScoreRules& rules) override {
        return withConnection([&](Connection& c) { return writeOn(c, nick, patch, owner, nowMs, rules); });
    }

    RemoveOutcome remove(const std::string& nick, const std::string& owner) override {
        return withConnection([&](Connection& c) {
            // The owner is part of the DELETE's condition, so check and removal are one step. The
            // second query only tells a missing record from one with another owner.
            Result d = c.run("delete", {nick, owner});
            if (d.rows() == 1) return RemoveOutcome::Removed;
            Result o = c.run("owner", {nick});
            return o.rows() == 0 ? RemoveOutcome::Absent : RemoveOutcome::NotOwner;
        });
    }

    void addReport(const StoredReport& r) override {
        withConnection([&](Connection& c) {
            // A key that exists already keeps its first row, without an error. There is no
            // RETURNING here, hence PGRES_COMMAND_OK.
            return c.run("add_report", {r.key, std::to_string(r.createdMs), r.owner, r.body}, PGRES_COMMAND_OK).rows();
        });
    }

    std::vector<StoredReport> reports(int limit) override {
        return withConnection([&](Connection& c) {
            Result r = c.run("reports", {std::to_string(limit)});
            std::vector<StoredReport> out;
            for (int i = 0; i < r.rows(); ++i)
                out.push_back({r.text(i, 0), r.number(i, 1), r.text(i, 2), r.text(i, 3), r.number(i, 4)});
            return out;
        });
    }

    bool settleReport(const std::string& key, std::int64_t nowMs) override {
        // True whenever the key exists, also for a report settled before, which keeps its first
        // time: settled at 300, a call at 500 leaves 300.
        return withConnection([&](Connection& c) { return c.run("settle", {key, std::to_string(nowMs)}).rows() == 1; });
    }

    bool healthy() override {
        try {
            withConnection([&](Connection& c) { return c.run("first", {"1"}).rows(); });
            return true;
        } catch (const StorageError&) {
            return false;
        }
    }

    void close() override {
        std::lock_guard lock(mutex_);
        idle_.clear();
    }

private:
    // Runs F on a pooled connection. When the connection turns out broken (the database was
    // restarted or the network dropped it), the other idle ones are likely broken too: they are
    // dropped and F runs once more on a new connection. That is safe for every operation here:
    // a merge-write or removal repeated by the same owner has the same outcome.
    template <class F>
    auto withConnection(F&& f) -> std::invoke_result_t<F&, Connection&> {
        try {
            // This lease ends with the try block, before the second one is taken: with a pool of
            // one connection, holding both would wait forever.
            Lease c(*this);
            try {
                return f(*c);
            } catch (const StorageError&) {
                if (!c->broken()) throw;
            }
        } catch (const StorageError&) {
            // a broken connection, or none could be made: once more below, on a new one
        }
        dropIdle();
        Lease c(*this);
        return f(*c);
    }

    void dropIdle() {
        // Declared outside the locked block, so the connections close when it is destroyed, after
        // the mutex is free, and other threads don't wait for that.
        std::vector<std::unique_ptr<Connection>> old;
        {
            std::lock_guard lock(mutex_);
            made_ -= static_cast<int>(idle_.size());
            old.swap(idle_);
        }
        free_.notify_all();
    }

    WriteResult writeOn(Connection& c, const std::string& nick, const Patch& patch, const std::string& owner,
                        std::int64_t nowMs, const ScoreRules& rules) {
        // Each round is a whole transaction, because a decision is good only for the row it was
        // made on. A conflict rolls back and starts over, for at most 21 rounds.
        for (int attempt = 0;; ++attempt) {
            try {
                c.exec("BEGIN");
                // FOR UPDATE holds the row until the transaction ends, so the score and time that
                // decideWrite() judges can't change before the update. An absent nick locks
                // nothing, which leaves that race to the insert below.
                Result locked = c.run("lock", {nick});
                std::optional<StoredRecord> existing;
                if (locked.rows() == 1) {
                    StoredRecord s;
                    s.record = {nick, static_cast<int>(locked.number(0, 0)), static_cast<int>(locked.number(0, 1)), locked.number(0, 2)};
                    s.owner = locked.text(0, 3);
                    s.writtenMs = locked.number(0, 4);
                    existing = std::move(s);
                }
                StoredRecord row;
                WriteResult w = decideWrite(existing, nick, patch, owner, nowMs, rules, row);
                const auto& r = row.record;
                if (w.outcome == WriteOutcome::Created) {
                    Result ins = c.run("insert", {nick, std::to_string(r.resim), std::to_string(r.frame), std::to_string(r.score),
                                                   owner, std::to_string(row.writtenMs)});
                    if (ins.rows() == 0) throw Conflict{};  // another writer created it first: decide again
                } else if (w.outcome == WriteOutcome::Updated) {
                    c.run("update", {nick, std::to_string(r.resim), std::to_string(r.frame), std::to_string(r.score),
                                      std::to_string(row.writtenMs)}, PGRES_COMMAND_OK);
                }
                // Refusals get here too; for them it just ends the transaction and lets go of the
                // row lock.
                c.exec("COMMIT");
                return w;
            } catch (const Conflict&) {
                rollback(c);
                if (attempt == 20) throw StorageError("PostgreSQL: the write kept conflicting with others");
            } catch (...) {
                rollback(c);
                throw;
            }
        }
    }

    static Record row(const Result& r, int i) {
        return {r.text(i, 0), static_cast<int>(r.number(i, 1)), static_cast<int>(r.number(i, 2)), r.number(i, 3)};
    }

    // Swallows its own StorageError so that the one being handled by the caller goes on. Without
    // the ROLLBACK a working connection would return to the pool with its transaction still open.
    static void rollback(Connection& c) {
        try {
            if (!c.broken()) c.exec("ROLLBACK");
        } catch (const StorageError&) {
        }
    }

    // A connection from the pool; a broken one is dropped when given back, and a new one made
    // next time.
    struct Lease {
        PostgresStorage& st;
        std::unique_ptr<Connection> c;
        explicit Lease(PostgresStorage& s) : st(s), c(s.acquire()) {}
        ~Lease() { st.release(std::move(c)); }
        Connection* operator->() { return c.get(); }
        Connection& operator*() { return *c; }
    };

    // Waits until a connection is idle or there is room for one more, and takes the one returned
    // last.
    std::unique_ptr<Connection> acquire() {
        std::unique_lock lock(mutex_);
        free_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The place is taken before unlocking: the slow connect and prepare then hold nobody up,
        // and threads connecting at the same time can't go over size_. On failure the place is
        // given back and one waiter is woken.
        ++made_;
        lock.unlock();
        try {
            auto c = std::make_unique<Connection>(conninfo_);
            c->prepareAll();
            return c;
        } catch (...) {
            lock.lock();
            --made_;
            free_.notify_one();
            throw;
        }
    }

    void release(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            // made_ counts idle, lent and half-made connections alike, so a working one coming
            // back leaves it unchanged and a broken one lowers it.
            if (c && !c->broken()) idle_.push_back(std::move(c));
            else --made_;
        }
        free_.notify_one();
    }

    std::string conninfo_;
    int size_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int made_ = 0;
};

}  // namespace

std::unique_ptr<Storage> openPostgres(const std::string& conninfo, int connections) {
    return std::make_unique<PostgresStorage>(conninfo, connections);
}

}  // namespace zvb
