// The SQLite backend: one file in WAL mode. Reads run on a pool of read-only connections, side by
// side. Writes go to one writer thread that commits whatever has queued up in one transaction
// (group commit): synchronous=FULL syncs the log at every commit, and a write is answered only
// after its commit returned, so an answered write survives a kill of the server and a power cut,
// at one sync for many writes.
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <variant>

#include "Storage.h"

namespace zvb {

namespace {

// Version 2 added the question reports; a version 1 file gets their table on open.
constexpr int kSchemaVersion = 2;

// The schema runs on each open, so every statement carries IF NOT EXISTS and leaves existing rows
// alone. records_by_score holds all four columns the ordered queries select, so they are answered
// from the index without touching the table. reports_by_time matches the listing's ORDER BY and is
// read backwards for newest first.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS records (
  nick TEXT PRIMARY KEY NOT NULL,
  resim INTEGER NOT NULL,
  frame INTEGER NOT NULL,
  score INTEGER NOT NULL,
  owner TEXT NOT NULL,
  written_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS records_by_score ON records (score, nick, resim, frame);
CREATE TABLE IF NOT EXISTS reports (
  key TEXT PRIMARY KEY NOT NULL,
  created_ms INTEGER NOT NULL,
  owner TEXT NOT NULL,
  body TEXT NOT NULL,
  settled_ms INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS reports_by_time ON reports (created_ms, key);
)";

// Owns one prepared statement. An empty Stmt is valid, because sqlite3_finalize does nothing on
// null; assigning Stmt() is how the owners finalize a statement before they close its connection.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    // A failed prepare leaves s null, so the throw leaks nothing even though the destructor does
    // not run.
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw StorageError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    Stmt(const Stmt&) = delete;
    // The swap hands the old statement to the temporary on the right, whose destructor finalizes
    // it at the end of the assignment.
    Stmt& operator=(Stmt&& o) noexcept {
        std::swap(s, o.s);
        return *this;
    }
    ~Stmt() { sqlite3_finalize(s); }
    // sqlite3_reset keeps the bindings, so they are cleared separately; otherwise pointers bound
    // with SQLITE_STATIC would outlive the strings they point to.
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before it is freed; SQLite may leave err null, and then the
        // connection's own message serves.
        std::string text = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw StorageError(text);
    }
}

sqlite3* openConnection(const std::string& file, bool readOnly) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking per connection, so no two threads may use one
    // connection at once. Readers keep to this by being leased, the writing connection by
    // belonging to the writer thread. Only the writing connection can create the file, so it has
    // to be opened first.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It carries the message and must
        // still be closed, in that order; it is null only when there was no memory for it.
        std::string text = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StorageError("cannot open it: " + text);
    }
    // A lock held by another connection is waited for up to 10 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 10'000);
    return db;
}

// Expects the column order nick, resim, frame, score, which the three record queries of Reader
// share. The nick is taken with its byte length, so a NUL inside it would not cut it short.
Record readRow(sqlite3_stmt* s) {
    Record r;
    r.nick.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
    r.resim = sqlite3_column_int(s, 1);
    r.frame = sqlite3_column_int(s, 2);
    r.score = sqlite3_column_int64(s, 3);
    return r;
}

// A read connection with its statements.
struct Reader {
    sqlite3* db;
    Stmt get, first, last, reports;
    // Preparing needs the tables to exist, so a Reader can be built only after the schema has run
    // on the writing connection.
    explicit Reader(const std::string& file) : db(openConnection(file, true)) {
        reports = Stmt(db, "SELECT key, created_ms, owner, body, settled_ms FROM reports "
                           "ORDER BY created_ms DESC, key DESC LIMIT ?");
        get = Stmt(db, "SELECT nick, resim, frame, score FROM records WHERE nick = ?");
        first = Stmt(db, "SELECT nick, resim, frame, score FROM records ORDER BY score, nick LIMIT ?");
        last = Stmt(db, "SELECT nick, resim, frame, score FROM records ORDER BY score DESC, nick DESC LIMIT ?");
    }
    // Members are destroyed after this body, which would be too late: sqlite3_close refuses a
    // connection that still has statements. They are therefore emptied by hand first.
    ~Reader() {
        get = Stmt();
        first = Stmt();
        last = Stmt();
        reports = Stmt();
        sqlite3_close(db);
    }
};

// A job holds its own copies of the arguments and the promise its sender waits on. Result names
// the type that runBatch takes out of the Outcome for that promise, so it must match what apply
// returns for this kind of job.
struct WriteJob {
    std::string nick, owner;
    Patch patch;
    std::int64_t nowMs;
    ScoreRules rules;
    using Result = WriteResult;
    std::promise<Result> done;
};
struct RemoveJob {
    std::string nick, owner;
    using Result = RemoveOutcome;
    std::promise<Result> done;
};
// The bool only fills the promise: apply returns true, and a failure reaches the sender as an
// exception.
struct ReportJob {
    StoredReport report;
    using Result = bool;
    std::promise<Result> done;
};
struct SettleJob {
    std::string key;
    std::int64_t nowMs;
    using Result = bool;  // whether the key names a report
    std::promise<Result> done;
};
using Job = std::variant<WriteJob, RemoveJob, ReportJob, SettleJob>;
using Outcome = std::variant<WriteResult, RemoveOutcome, bool>;

// Joins the two halves of the backend. Reads lease a Reader and run on the caller's thread; writes
// are queued and the caller blocks on a future until the writer thread has committed them. mutex_
// guards the queue and closed_, readersMutex_ the idle readers, while db_ and its statements have
// no lock because only the writer thread uses them between construction and close.
class SqliteStorage final : public Storage {
public:
    SqliteStorage(const std::string& file, int readers) : file_(file), maxReaders_(std::max(1, readers)) {
        db_ = openConnection(file, false);
        // The destructor does not run for a constructor that throws, so the catch below has to
        // release the connection and whatever statements were already prepared.
        try {
            exec(db_, "PRAGMA journal_mode=WAL");
            exec(db_, "PRAGMA synchronous=FULL");
            // This statement lives inside the try block, so unwinding finalizes it before
            // closeWriter closes the connection.
            Stmt version(db_, "PRAGMA user_version");
            sqlite3_step(version.s);
            int v = sqlite3_column_int(version.s, 0);
            // A new file reports 0 and is accepted like versions 1 and 2; a 3 would be refused
            // before any table is created or the version overwritten.
            if (v < 0 || v > kSchemaVersion)
                throw StorageError("not a board database this server knows (schema version " + std::to_string(v) + ")");
            exec(db_, kSchema);
            exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            select_ = Stmt(db_, "SELECT resim, frame, score, owner, written_ms FROM records WHERE nick = ?");
            // The update part leaves owner out, so a record keeps the owner it was created with.
            insert_ = Stmt(db_, "INSERT INTO records (nick, resim, frame, score, owner, written_ms) VALUES (?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT (nick) DO UPDATE SET resim = excluded.resim, frame = excluded.frame, "
                                "score = excluded.score, written_ms = excluded.written_ms");
            delete_ = Stmt(db_, "DELETE FROM records WHERE nick = ?");
            addReport_ = Stmt(db_, "INSERT INTO reports (key, created_ms, owner, body) VALUES (?, ?, ?, ?)");
            // The CASE keeps the first settling time, yet the row still counts as changed, so
            // settling again also reports that the key exists.
            settle_ = Stmt(db_, "UPDATE reports SET settled_ms = CASE WHEN settled_ms = 0 THEN ? ELSE settled_ms END "
                                "WHERE key = ?");
            begin_ = Stmt(db_, "BEGIN IMMEDIATE");
            commit_ = Stmt(db_, "COMMIT");
            rollback_ = Stmt(db_, "ROLLBACK");
            // Opening one reader now makes a file that is not a database fail at start, not later.
            releaseReader(acquireReader());
        } catch (...) {
            closeWriter();
            throw;
        }
        // Started last, when every statement is ready; from here on db_ belongs to this thread
        // until close has joined it.
        writer_ = std::thread([this] { writerLoop(); });
    }

    ~SqliteStorage() override { close(); }

    std::optional<Record> get(const std::string& nick) override {
        Lease r(*this);
        Stmt& s = r->get;
        // A call that threw returned its reader without resetting the statement, so each read
        // resets before it binds.
        s.reset();
        sqlite3_bind_text(s.s, 1, nick.data(), static_cast<int>(nick.size()), SQLITE_STATIC);
        int rc = sqlite3_step(s.s);
        std::optional<Record> out;
        if (rc == SQLITE_ROW) out = readRow(s.s);
        else if (rc != SQLITE_DONE) fail(r->db);
        // Resetting ends the read transaction; a statement left on its row would hold an old
        // snapshot open while the reader sits idle.
        s.reset();
        return out;
    }

    std::vector<Record> ordered(int limit, bool fromEnd) override {
        Lease r(*this);
        // For scores 10, 20, 30 and a limit of 2, last yields 30, 20, and the reversal below turns
        // that into 20, 30. Sorting upwards with a LIMIT would have returned the two lowest
        // instead.
        Stmt& s = fromEnd ? r->last : r->first;
        s.reset();
        sqlite3_bind_int(s.s, 1, limit);
        std::vector<Record> out;
        out.reserve(limit);
        int rc;
        while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) out.push_back(readRow(s.s));
        if (rc != SQLITE_DONE) fail(r->db);
        s.reset();
        if (fromEnd) std::reverse(out.begin(), out.end());
        return out;
    }

    WriteResult write(const std::string& nick, const Patch& patch, const std::string& owner, std::int64_t nowMs,
                      const ScoreRules& rules) override {
        WriteJob job{nick, owner, patch, nowMs, rules, {}};
        // The future must be taken before the job is moved into the queue; it stays tied to the
        // promise wherever the job goes.
        auto f = job.done.get_future();
        enqueue(std::move(job));
        return f.get();
    }

    RemoveOutcome remove(const std::string& nick, const std::string& owner) override {
        RemoveJob job{nick, owner, {}};
        auto f = job.done.get_future();
        enqueue(std::move(job));
        return f.get();
    }

    void addReport(const StoredReport& report) override {
        ReportJob job{report, {}};
        auto f = job.done.get_future();
        enqueue(std::move(job));
        // Returns nothing but must be waited for: it blocks until the commit and rethrows the
        // writer's StorageError.
        f.get();
    }

    std::vector<StoredReport> reports(int limit) override {
        Lease r(*this);
        Stmt& s = r->reports;
        s.reset();
        sqlite3_bind_int(s.s, 1, limit);
        std::vector<StoredReport> out;
        int rc;
        while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
            StoredReport rep;
            rep.key = text(s.s, 0);
            rep.createdMs = sqlite3_column_int64(s.s, 1);
            rep.owner = text(s.s, 2);
            rep.body = text(s.s, 3);
            rep.settledMs = sqlite3_column_int64(s.s, 4);
            out.push_back(std::move(rep));
        }
        if (rc != SQLITE_DONE) fail(r->db);
        s.reset();
        return out;
    }

    bool settleReport(const std::string& key, std::int64_t nowMs) override {
        SettleJob job{key, nowMs, {}};
        auto f = job.done.get_future();
        enqueue(std::move(job));
        return f.get();
    }

    bool healthy() override {
        try {
            Lease r(*this);
            // Reading from the table, not just evaluating a constant, makes SQLite go to the file.
            // An empty table still returns SQLITE_OK, so a new board is healthy.
            return sqlite3_exec(r->db, "SELECT 1 FROM records LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
        } catch (const StorageError&) {
            return false;
        }
    }

    // The order matters: closed_ stops new jobs, the join lets the writer drain the queue, and
    // only then can its connection be closed. A second call, such as the destructor's, returns at
    // the flag.
    void close() override {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            closed_ = true;
        }
        wake_.notify_all();
        if (writer_.joinable()) writer_.join();
        std::lock_guard lock(readersMutex_);
        idle_.clear();
        closeWriter();
    }

private:
    // Returns the reader to the pool on every way out, including a throw from fail. If
    // acquireReader throws, there is no lease and nothing to return.
    struct Lease {
        SqliteStorage& st;
        std::unique_ptr<Reader> r;
        explicit Lease(SqliteStorage& s) : st(s), r(s.acquireReader()) {}
        ~Lease() { st.releaseReader(std::move(r)); }
        Reader* operator->() { return r.get(); }
    };

    // Never waits for a reader: when none is idle it opens another, outside the lock so that other
    // reads are not held up meanwhile.
    std::unique_ptr<Reader> acquireReader() {
        {
            std::lock_guard lock(readersMutex_);
            if (!idle_.empty()) {
                auto r = std::move(idle_.back());
                idle_.pop_back();
                return r;
            }
        }
        return std::make_unique<Reader>(file_);
    }
    void releaseReader(std::unique_ptr<Reader> r) {
        std::lock_guard lock(readersMutex_);
        // The limit applies to idle readers, not to those in use. With maxReaders_ 4 and five
        // reads at once, five connections exist, and the last one returned is closed instead of
        // kept.
        if (static_cast<int>(idle_.size()) < maxReaders_) idle_.push_back(std::move(r));
    }

    // Reads the connection's latest error, so it has to be called before anything else succeeds on
    // that connection.
    [[noreturn]] static void fail(sqlite3* db) { throw StorageError(sqlite3_errmsg(db)); }

    static std::string text(sqlite3_stmt* s, int col) {
        // The columns read this way are NOT NULL, so the pointer is valid. Braces evaluate left to
        // right, which fetches the text before its length, as SQLite advises.
        return {reinterpret_cast<const char*>(sqlite3_column_text(s, col)), static_cast<std::size_t>(sqlite3_column_bytes(s, col))};
    }

    // For statements on the writing connection whose rows are not needed. It resets on success and
    // failure alike, so the statement is ready for the next job.
    void step(Stmt& s) {
        int rc = sqlite3_step(s.s);
        s.reset();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db_);
    }

    template <class J>
    void enqueue(J&& job) {
        {
            std::lock_guard lock(mutex_);
            // Checked under the same lock as the push, so a job that gets in is always seen by the
            // writer before it exits, and its sender is not left waiting.
            if (closed_) throw StorageError("the board is shutting down");
            queue_.emplace_back(std::forward<J>(job));
        }
        wake_.notify_one();
    }

    void writerLoop() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return closed_ || !queue_.empty(); });
            if (queue_.empty()) return;  // closed, and every queued write is done
            std::deque<Job> batch;
            // Takes everything queued at once. Jobs that arrive while this batch is committing
            // collect in the emptied queue and form the next one, so batches grow with the load.
            batch.swap(queue_);
            // Released during the disk work, so senders can queue without waiting for a sync.
            lock.unlock();
            runBatch(batch);
            lock.lock();
        }
    }

    // One transaction for the whole batch; when it fails, each job once more in its own, so one
    // failing job does not fail the others.
    void runBatch(std::deque<Job>& batch) {
        std::vector<Outcome> results;
        try {
            // BEGIN IMMEDIATE takes the write lock at once, so no other writer can change a row
            // between a job's load and its store.
            step(begin_);
            // Jobs run in arrival order on one connection, so a later job sees what an earlier one
            // in the batch wrote, even before the commit.
            for (Job& job : batch) results.push_back(apply(job));
            step(commit_);
        } catch (const StorageError&) {
            // Stepped directly because its error is ignored: if BEGIN failed or SQLite has already
            // rolled back, there is no transaction to end.
            sqlite3_step(rollback_.s);
            rollback_.reset();
            if (batch.size() > 1) {
                // No promise has been set yet, so the jobs can be moved and run again. If the
                // second of three fails, all three are undone, then the first and third commit
                // alone and only the second gets the exception. The recursion stops there, as a
                // batch of one takes the path below.
                for (Job& job : batch) {
                    std::deque<Job> one;
                    one.push_back(std::move(job));
                    runBatch(one);
                }
                return;
            }
            auto err = std::current_exception();
            std::visit([&](auto& j) { j.done.set_exception(err); }, batch.front());
            return;
        }
        // Reached only after the commit returned. results[i] belongs to batch[i], since apply adds
        // exactly one outcome per job.
        for (std::size_t i = 0; i < batch.size(); ++i)
            std::visit([&](auto& j) { j.done.set_value(std::get<typename std::decay_t<decltype(j)>::Result>(results[i])); },
                       batch[i]);
    }

    // Reads the row on the writing connection, inside the open transaction, so what apply decides
    // on is still current when it writes. Empty means that no such nick exists.
    std::optional<StoredRecord> load(const std::string& nick) {
        Stmt& s = select_;
        sqlite3_bind_text(s.s, 1, nick.data(), static_cast<int>(nick.size()), SQLITE_STATIC);
        int rc = sqlite3_step(s.s);
        std::optional<StoredRecord> out;
        if (rc == SQLITE_ROW) {
            StoredRecord r;
            r.record.nick = nick;
            r.record.resim = sqlite3_column_int(s.s, 0);
            r.record.frame = sqlite3_column_int(s.s, 1);
            r.record.score = sqlite3_column_int64(s.s, 2);
            r.owner = reinterpret_cast<const char*>(sqlite3_column_text(s.s, 3));
            r.writtenMs = sqlite3_column_int64(s.s, 4);
            out = std::move(r);
        }
        s.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(db_);
        return out;
    }

    Outcome apply(Job& job) {
        if (auto* a = std::get_if<ReportJob>(&job)) {
            const StoredReport& r = a->report;
            Stmt& s = addReport_;
            sqlite3_bind_text(s.s, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s.s, 2, r.createdMs);
            sqlite3_bind_text(s.s, 3, r.owner.data(), static_cast<int>(r.owner.size()), SQLITE_STATIC);
            sqlite3_bind_text(s.s, 4, r.body.data(), static_cast<int>(r.body.size()), SQLITE_STATIC);
            step(s);
            return true;
        }
        if (auto* t = std::get_if<SettleJob>(&job)) {
            sqlite3_bind_int64(settle_.s, 1, t->nowMs);
            sqlite3_bind_text(settle_.s, 2, t->key.data(), static_cast<int>(t->key.size()), SQLITE_STATIC);
            step(settle_);
            // Counts rows matched by the UPDATE, so 0 means that no report has this key.
            return sqlite3_changes(db_) > 0;
        }
        if (auto* w = std::get_if<WriteJob>(&job)) {
            StoredRecord row;
            // Only Created and Updated store the row; any other outcome goes back to the sender
            // with the table untouched.
            WriteResult r = decideWrite(load(w->nick), w->nick, w->patch, w->owner, w->nowMs, w->rules, row);
            if (r.outcome == WriteOutcome::Created || r.outcome == WriteOutcome::Updated) {
                Stmt& s = insert_;
                sqlite3_bind_text(s.s, 1, row.record.nick.data(), static_cast<int>(row.record.nick.size()), SQLITE_STATIC);
                sqlite3_bind_int(s.s, 2, row.record.resim);
                sqlite3_bind_int(s.s, 3, row.record.frame);
                sqlite3_bind_int64(s.s, 4, row.record.score);
                sqlite3_bind_text(s.s, 5, row.owner.data(), static_cast<int>(row.owner.size()), SQLITE_STATIC);
                sqlite3_bind_int64(s.s, 6, row.writtenMs);
                step(s);
            }
            return r;
        }
        auto& d = std::get<RemoveJob>(job);
        std::optional<StoredRecord> existing = load(d.nick);
        if (!existing) return RemoveOutcome::Absent;
        if (existing->owner != d.owner) return RemoveOutcome::NotOwner;
        sqlite3_bind_text(delete_.s, 1, d.nick.data(), static_cast<int>(d.nick.size()), SQLITE_STATIC);
        step(delete_);
        return RemoveOutcome::Removed;
    }

    // Finalizes the statements before closing, for the same reason as in Reader. It also serves a
    // constructor that failed halfway, when some statements are still empty.
    void closeWriter() {
        select_ = Stmt();
        insert_ = Stmt();
        delete_ = Stmt();
        addReport_ = Stmt();
        settle_ = Stmt();
        begin_ = Stmt();
        commit_ = Stmt();
        rollback_ = Stmt();
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    std::string file_;
    int maxReaders_;
    sqlite3* db_ = nullptr;
    Stmt select_, insert_, delete_, addReport_, settle_, begin_, commit_, rollback_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closed_ = false;
    std::thread writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Reader>> idle_;
};

}  // namespace

std::unique_ptr<Storage> openSqlite(const std::string& file, int readers) {
    try {
        return std::make_unique<SqliteStorage>(file, readers);
    } catch (const StorageError& e) {
        // Puts the file name in front, as the errors raised inside do not carry it.
        throw StorageError(file + ": " + e.what());
    }
}

}  // namespace zvb
