#include "platform/ProfileStore.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <ctime>
#include <optional>
#include <set>
#include <system_error>

#include "platform/Log.h"
#include "platform/Paths.h"

// The profile store keeps one SQLite connection open for its whole life, with its one write
// statement prepared once. A set outside a transaction is one autocommit statement, so it is on
// disk (in the write-ahead log) when the call returns; the sets of a Transaction are written
// together in one SQLite transaction when it ends. Reads come from an in-memory copy of the
// table that is loaded at open and takes every set at once.
//
// When the disk refuses a commit (full, read-only, gone), the keys stay in memory as set and are
// remembered as unsaved; the next commit writes them again together with its own keys, so the
// file catches up in one transaction once the disk takes writes again and never holds half of a
// credit. The store then reports saveFailed() for the rest of its life.
//
// Storage: one table, key TEXT PRIMARY KEY (BINARY collation: bytes compared as they are, no case
// folding or Unicode normalisation) and a value column without a declared type, so SQLite keeps
// each value exactly as bound: an INTEGER or a TEXT. A key holds one kind at a time; setting the
// other kind replaces it. getInt of a key holding text gives the fallback, and getString of a key
// holding an integer gives the fallback; hasKey is true for either kind.
//
// A path of ":memory:" opens a store that lives only in memory (used by Prefs() before
// openProfile(), and as the last resort when no file can be used at all).

namespace zv {
namespace fs = std::filesystem;

namespace {

// How long a commit waits for a lock that another connection holds.
constexpr int kBusyWaitMs = 2000;

constexpr const char* kMemory = ":memory:";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY COLLATE BINARY NOT NULL,"
    " value CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID";

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// PATH for a file: URI, with every byte but unreserved ones and '/' percent-encoded.
std::string uriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A database the store cannot use, with the reason written for the log.
struct OpenFailure {
    std::string problem;
};


}  // namespace

struct ProfileStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value> values;
    fs::path file;
    bool inMemory = false;
    // The file takes writes: false for a store in memory and for a file opened read-only.
    bool persistent = false;
    bool failed = false;
    double noticeShown = 0;
    int depth = 0;                  // open Transactions
    std::set<std::string> pending;  // set inside the open transaction, not committed yet
    std::set<std::string> unsaved;  // refused by the disk, written again with the next commit

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        // The last connection to close checkpoints the write-ahead log into the main file and
        // removes the -wal and -shm files.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string lastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // How open() may touch the file. READ_ONLY and FROZEN read an existing file without writing
    // to it (nor creating the table): the way to still read a profile whose file or folder
    // refuses writes. FROZEN also needs no -shm file beside a write-ahead-logged file, which a
    // read-only folder or a full disk cannot give: SQLite reads it as immutable, without locks
    // and without a -wal file (a clean close leaves none; after a crash it may miss the last
    // sets, which is still better than starting from nothing).
    enum class Access { ReadWrite, ReadOnly, Frozen };

    // Opens PATH and checks that it is a healthy profile store; on any problem returns it and
    // leaves the store closed.
    std::optional<OpenFailure> open(const std::string& path, Access access = Access::ReadWrite) {
        values.clear();
        persistent = false;
        const bool readOnlyOpen = access != Access::ReadWrite;
        int flags = (readOnlyOpen ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
        std::string name = path;
        if (access == Access::Frozen) {
            flags |= SQLITE_OPEN_URI;
            name = "file:" + uriPath(path) + "?immutable=1";
        }
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            OpenFailure f{"cannot be opened (" + lastError() + ")"};
            close();
            return f;
        }
        sqlite3_extended_result_codes(db, 1);
        // Another process (an inspecting tool, or the previous run still shutting down) may hold
        // the file for a moment; wait for it rather than fail.
        sqlite3_busy_timeout(db, kBusyWaitMs);

        // On any problem the connection is closed without a checkpoint and without removing the
        // -wal file, so the bad file and its log are moved aside exactly as they were found.
        auto abandon = [this] {
            int unused = 0, keep = 1;
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &unused);
            sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            close();
        };
        auto fail = [&](std::string problem) {
            OpenFailure f{std::move(problem) + " (" + lastError() + ")"};
            abandon();
            return f;
        };

        // What the last failed call says about the file, in words for the log line.
        auto problem = [this] {
            switch (sqlite3_errcode(db) & 0xff) {
                case SQLITE_NOTADB: return "is not a database";
                case SQLITE_CORRUPT: return "is damaged";
                case SQLITE_CANTOPEN: return "cannot be opened";
                case SQLITE_IOERR: return "cannot be read";
                default: return "cannot be used";
            }
        };

        // Nothing below writes to the file until it has passed these checks, so a file that is
        // moved aside keeps the bytes it had.
        if (!inMemory) {
            // quick_check is the first statement that reads the file, so a file that is not a
            // database fails to prepare it. It reads every page and checks its structure; on a
            // store of a few hundred keys it takes well under a millisecond.
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return fail(problem());
            std::string verdict;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) return fail(problem());
            if (verdict != "ok") {
                if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
                OpenFailure f{"is damaged (quick_check: " + verdict + ")"};
                abandon();
                return f;
            }
        }

        // A file made by something else may already have a "prefs" table of another shape: the
        // CREATE is then a no-op and the statements below fail to prepare.
        if (!readOnlyOpen && !exec(kSchema)) return fail(problem());
        const char* upsertSql =
            "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
            " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        if (sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
            return fail("has a prefs table of another shape");

        // A write-protected file (opened read-only by SQLite) stays in use for reading; sets
        // then live in memory only. Its journal mode cannot change, so it is left as it is.
        persistent = !inMemory && sqlite3_db_readonly(db, "main") == 0;

        if (persistent) {
            // Durability. WAL with synchronous=NORMAL: a commit appends its pages to the -wal
            // file with write() before sqlite3_step returns, so the data is in the kernel's page
            // cache and a killed process loses nothing it has completed; recovery at the next
            // open replays every committed frame and ignores a half-written one (each frame
            // carries a checksum), so a kill in the middle of a write cannot corrupt the file.
            // NORMAL skips the fsync per commit (it syncs at checkpoints), which keeps a set at
            // tens of microseconds; all it gives up is the last few sets before a power cut or an
            // OS crash, never the consistency of the file.
            sqlite3_stmt* st = nullptr;
            std::string mode;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            // A folder that refuses the -wal file (read-only, or a file system without shared
            // memory) still leaves a readable profile: it keeps its own journal, and whatever
            // that cannot save is handled like any refused write.
            if (mode != "wal")
                Log::error("profile store " + inQuotes(path) + " cannot use write-ahead logging here; keeping its " +
                           (mode.empty() ? "current" : mode) + " journal");
            if (!exec("PRAGMA synchronous=NORMAL")) return fail(problem());
        }

        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
            return fail("has a prefs table of another shape");
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                // Only this store writes the file, and it writes 32-bit values; anything wider
                // was put there by hand and is clamped rather than wrapped.
                values.emplace(std::move(key), static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(st, 1));
                values.emplace(std::move(key),
                               std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 1))));
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return fail(problem());
        return std::nullopt;
    }

    // Moves FILE and its -wal and -shm companions aside under one new name. Returns that name,
    // or an empty path with the reason in WHY when the main file could not be moved.
    static fs::path moveAside(const fs::path& file, std::string& why) {
        fs::path target = Paths::asideName(file, "corrupt", true);
        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            why = "moving it aside failed: " + ec.message();
            return {};
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path from = fs::path(file) += suffix;
            if (fs::exists(from, ec)) fs::rename(from, fs::path(target) += suffix, ec);
        }
        return target;
    }

    void openOrReplace(const fs::path& path) {
        file = path;
        if (path == kMemory) {
            inMemory = true;
            if (auto f = open(kMemory)) Log::error("profile store: cannot create an in-memory store: " + f->problem);
            return;
        }
        auto failure = open(path.string());
        if (!failure) {
            if (!persistent) {
                failed = true;
                Log::error("profile store " + inQuotes(path.string()) + " is read-only; changes will not be saved");
            }
            return;
        }
        const std::string problem = failure->problem;

        // A file that can still be read without writing anything (its folder refuses the -shm
        // file SQLite needs beside a write-ahead log, or the file itself is protected) is the
        // player's profile: read it and play on without saving rather than start from nothing.
        std::error_code ec;
        if (fs::exists(path, ec) && (!open(path.string(), Access::ReadOnly) || !open(path.string(), Access::Frozen))) {
            failed = true;
            Log::error("profile store " + inQuotes(path.string()) + " " + problem +
                       " for writing; opened it read-only, changes will not be saved");
            return;
        }

        std::string why = "there is no file to move aside";
        fs::path aside = fs::exists(path, ec) ? moveAside(path, why) : fs::path();
        if (!aside.empty()) {
            failure = open(path.string());
            if (!failure) {
                Log::error("profile store " + inQuotes(path.string()) + " " + problem + "; moved it to " +
                           inQuotes(aside.string()) + " and started a fresh store");
                return;
            }
            why = "a fresh store there " + failure->problem;
        }
        // Neither the old file nor a fresh one can be used (a read-only or missing folder, a path
        // that is a folder): the game still starts, with a store that lasts for this run only.
        inMemory = true;
        failed = true;
        open(kMemory);
        Log::error("profile store " + inQuotes(path.string()) + " " + problem + " and could not be replaced (" + why +
                   "); using a store in memory, changes will not be saved");
    }

    // Saves one value; returns SQLite's message when the database refuses it.
    std::optional<std::string> write(const std::string& key, const Value& value) {
        if (!upsert) return "the store is not open";
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, *i);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        std::optional<std::string> error;
        if (sqlite3_step(upsert) != SQLITE_DONE) error = lastError();
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return error;
    }

    // Writes KEYS with their values in memory as one commit.
    std::optional<std::string> commit(const std::set<std::string>& keys) {
        if (keys.size() == 1) return write(*keys.begin(), values.at(*keys.begin()));
        if (!exec("BEGIN IMMEDIATE")) return lastError();
        std::optional<std::string> error;
        for (const auto& key : keys)
            if ((error = write(key, values.at(key)))) break;
        if (!error && !exec("COMMIT")) error = lastError();
        // SQLite may already have rolled back on its own (a full disk does that).
        if (error && !sqlite3_get_autocommit(db)) exec("ROLLBACK");
        return error;
    }

    // Commits what the ended transaction (or the one set outside a transaction) changed,
    // together with everything an earlier commit could not save.
    void commitPending() {
        std::set<std::string> keys = std::move(pending);
        pending.clear();
        // Once a commit has been refused, the next ones do not wait for a lock again: a file that
        // another program keeps locked would otherwise freeze the game for the whole wait at every
        // set. The first commit that goes through brings the wait back.
        if (db) sqlite3_busy_timeout(db, unsaved.empty() ? kBusyWaitMs : 0);
        keys.insert(unsaved.begin(), unsaved.end());
        if (keys.empty()) return;
        if (auto error = commit(keys)) {
            failed = true;
            std::string names;
            for (const auto& k : keys) names += (names.empty() ? "" : ", ") + inQuotes(k);
            Log::error("profile store " + inQuotes(file.string()) + ": could not save " +
                       (keys.size() == 1 ? "key " : "keys ") + names + " (" + *error +
                       "); playing on with the values in memory");
            unsaved = std::move(keys);
            return;
        }
        unsaved.clear();
    }

    void set(const std::string& key, Value value) {
        values.insert_or_assign(key, std::move(value));
        if (!persistent) return;
        pending.insert(key);
        if (depth == 0) commitPending();
    }
};

ProfileStore::ProfileStore(const fs::path& file) : impl_(std::make_unique<Impl>()), file_(file) {
    impl_->openOrReplace(file);
}

ProfileStore::~ProfileStore() = default;

int ProfileStore::getInt(const std::string& key, int fallback) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

std::string ProfileStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool ProfileStore::hasKey(const std::string& key) const { return impl_->values.count(key) != 0; }

void ProfileStore::setInt(const std::string& key, int value) { impl_->set(key, value); }

void ProfileStore::setString(const std::string& key, const std::string& value) { impl_->set(key, value); }

std::map<std::string, ProfileStore::Value> ProfileStore::all() const { return impl_->values; }

bool ProfileStore::saveFailed() const { return impl_->failed; }

double& ProfileStore::unsavedNoticeShown() { return impl_->noticeShown; }

ProfileStore::Transaction::Transaction(ProfileStore& store) : store_(store) { ++store_.impl_->depth; }

ProfileStore::Transaction::~Transaction() {
    if (--store_.impl_->depth == 0) store_.impl_->commitPending();
}

namespace {
std::unique_ptr<ProfileStore>& current() {
    static std::unique_ptr<ProfileStore> store;
    return store;
}
}  // namespace

ProfileStore& Prefs() {
    auto& store = current();
    if (!store) {
        Log::error("profile store used before openProfile(); keeping values in memory for this run only");
        store = std::make_unique<ProfileStore>(kMemory);
    }
    return *store;
}

void openProfile(const fs::path& file) {
    auto& store = current();
    store.reset();  // close the old file before opening the new one (it may be the same file)
    store = std::make_unique<ProfileStore>(file);
}

void closeProfile() { current().reset(); }

}  // namespace zv
