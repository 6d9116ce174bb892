#include "round/SqliteDB.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Request.h"

namespace zv {
namespace fs = std::filesystem;
namespace {

// Another process (a second look at the file, a tool, the previous run shutting down) may hold
// the file for a moment; a statement waits this long for it rather than fail at once.
constexpr int kBusyTimeoutMs = 2000;

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

[[noreturn]] void fail(const std::string& name, const std::string& what, const std::string& sql) {
    throw DatabaseError(name + ": " + what + " in \"" + sql + "\"");
}

// The SQL function random(), drawn from the game's own generator instead of SQLite's, so that a
// run started with a fixed seed draws the same questions ("ORDER BY RANDOM()") every time.
void gameRandom(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(Random::bits()));
}

void setUpConnection(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_create_function(db, "random", 0, SQLITE_UTF8, nullptr, gameRandom, nullptr, nullptr);
}

// How the writable copy meets the disk. It keeps a write-ahead log (switched on by the first
// statement that writes to a copy without one). A used mark is appended to the log with no
// disk sync: a kill of the game loses nothing, and a power cut loses at most the last marks,
// which only lets those questions come again. What a power cut must not do is leave the file
// half-updated from a log that is gone, so the log is copied back into the file, and cut, only
// in two steps that sync once each, in two different statements (so no draw syncs twice):
//  1. the commit that takes the log to kCheckpointPages pages syncs the log;
//  2. the next statement, before it runs, copies that log into the file, syncs the file and
//     cuts the log to nothing. Every page it copies is in the synced log, so a power cut in
//     between replays the log over the file at the next open.
// SQLite's own syncs are off (synchronous=OFF): those two are the only ones. A log begun anew
// needs no sync of its header either: nothing older is left in the cut file to mistake for it.
// The connection closing at the end of each statement does not checkpoint (it would sync at
// every mark), and the log stays short because each connection, the first on the file again,
// reads all of it when it opens.
// 64 pages (256 KiB) hold about a run's marks: a longer log would sync less often but make
// every connection read more of it (on the shipped bank, 0.49 ms a draw with a sync every 14
// draws, against 0.53 ms and every 29 draws at 128 pages).
constexpr int kCheckpointPages = 64;

// The copies whose log was synced at its limit and waits to be copied back, by file name. A
// game that ends in between leaves a synced log, which the next one syncs and copies again.
std::set<std::string>& logsToCopyBack() {
    static std::set<std::string> due;
    return due;
}

// Syncs the database file (SQLITE_FCNTL_FILE_POINTER) or its log (SQLITE_FCNTL_JOURNAL_POINTER)
// through SQLite's own descriptor: closing another one on the file would drop SQLite's locks.
bool syncThroughSqlite(sqlite3* db, int which) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", which, &file) != SQLITE_OK || !file || !file->pMethods) return false;
    return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

// Step 1, after each commit: PAGES is the length of the log.
int syncLogWhenLong(void*, sqlite3* db, const char* schema, int pages) {
    if (pages >= kCheckpointPages && syncThroughSqlite(db, SQLITE_FCNTL_JOURNAL_POINTER))
        logsToCopyBack().insert(sqlite3_db_filename(db, schema));
    return SQLITE_OK;
}

// Step 2, on a statement's fresh connection before it runs. A step that cannot finish (another
// process reading the file) is tried again by the next statement.
void copyBackSyncedLog(sqlite3* db) {
    auto due = logsToCopyBack().find(sqlite3_db_filename(db, "main"));
    if (due == logsToCopyBack().end()) return;
    int logPages = -1, copiedPages = -2;
    if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages) != SQLITE_OK ||
        logPages != copiedPages || !syncThroughSqlite(db, SQLITE_FCNTL_FILE_POINTER) ||
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return;
    logsToCopyBack().erase(due);
}

void setUpCopyConnection(sqlite3* db) {
    setUpConnection(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db, syncLogWhenLong, nullptr);
}

// Opens TARGET (FILE's path, or a URI for it) with FLAGS; a failure names FILE and SQL.
Connection openOrFail(const char* target, int flags, const fs::path& file, const std::string& name,
                      const std::string& sql) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target, &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        fail(name, std::string("cannot open ") + file.string() + ": " +
                       (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)), sql);
    return db;
}

Connection openFile(const fs::path& file, const std::string& name, const std::string& sql) {
    Connection db = openOrFail(file.c_str(), SQLITE_OPEN_READWRITE, file, name, sql);
    setUpCopyConnection(db.get());
    copyBackSyncedLog(db.get());
    return db;
}

fs::path besideFile(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// The codes by which SQLite says that the file itself is broken (rather than busy or unreadable).
bool isDamageCode(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

DbValue columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return static_cast<std::int32_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
        return DbBytes(data, data + sqlite3_column_bytes(st, i));
    }
    default:
        return std::monostate{};
    }
}

// FILE read as it is on disk, with no lock, journal, log or -shm file: for a copy in
// write-ahead-log mode whose folder will not take the -shm file that a normal read needs.
Connection openAsItIs(const fs::path& file, const std::string& name, const std::string& sql) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    Connection db = openOrFail(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file, name, sql);
    setUpConnection(db.get());
    return db;
}

// The failures by which a read says that SQLite cannot make or write the files beside the copy.
bool isFolderCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

// Runs the query SQL on DB into TABLE; SQLITE_OK, or the code of the failed prepare or step.
int collectRows(sqlite3* db, const std::string& sql, DbTable& table) {
    sqlite3_stmt* raw = nullptr;
    if (int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr); rc != SQLITE_OK) return rc;
    Statement st(raw);
    if (!st) return SQLITE_OK;  // the text held no statement
    const int columns = sqlite3_column_count(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        DbRow row;
        for (int i = 0; i < columns; ++i) row.emplace(sqlite3_column_name(st.get(), i), columnValue(st.get(), i));
        table.push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ---- Is a file a questions bank? ----

struct Verdict {
    enum Kind { Good, Damaged, Unreadable } kind = Good;
    std::string reason;  // for Damaged and Unreadable, in words for the log
};

// Checks the database open on DB: SQLite's quick check of every page, then the two question
// tables that the draws read. A file that cannot be read just now (locked, an I/O error) is
// Unreadable, not Damaged: it must not be moved aside for that.
Verdict checkBank(sqlite3* db) {
    auto verdictOf = [db](int rc) {
        std::string why = sqlite3_errmsg(db);
        if ((rc & 0xff) == SQLITE_NOTADB) return Verdict{Verdict::Damaged, "is not a database (" + why + ")"};
        if ((rc & 0xff) == SQLITE_CORRUPT) return Verdict{Verdict::Damaged, "is damaged (" + why + ")"};
        return Verdict{Verdict::Unreadable, "cannot be read (" + why + ")"};
    };
    sqlite3_stmt* raw = nullptr;
    // The first statement that reads the file, so a file that is not a database fails here.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    if (rc != SQLITE_OK) return verdictOf(rc);
    Statement st(raw);
    std::string verdict;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "; ";
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    }
    if (rc != SQLITE_DONE) return verdictOf(rc);
    if (verdict != "ok") {
        if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
        return {Verdict::Damaged, "is damaged (quick_check: " + verdict + ")"};
    }
    // An empty file passes the quick check as an empty database; it and a database of another
    // kind have no question tables.
    const char* tables =
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('questions', 'questions_eng')";
    rc = sqlite3_prepare_v2(db, tables, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return verdictOf(rc);
    st.reset(raw);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return verdictOf(rc);
    if (sqlite3_column_int(st.get(), 0) != 2)
        return {Verdict::Damaged, "is not a questions database (no tables `questions` and `questions_eng`)"};
    return {};
}

Verdict checkBankFile(const fs::path& file) {
    std::error_code ec;
    if (fs::file_size(file, ec) == 0 && !ec) return {Verdict::Damaged, "is empty (0 bytes)"};
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        return {Verdict::Unreadable, std::string("cannot be opened (") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)) + ")"};
    // The check leaves the copy's log as it found it: closing would otherwise delete a log that
    // does not belong to the file, which must go aside with a damaged copy.
    setUpCopyConnection(db.get());
    int persist = 1;
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    return checkBank(db.get());
}

Verdict checkBankBytes(const std::string& bytes) {
    if (bytes.empty()) return {Verdict::Damaged, "is empty (0 bytes)"};
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        return {Verdict::Unreadable, "cannot be checked (out of memory)"};
    }
    Connection db(raw);
    // Read-only over our own buffer: SQLite neither writes nor frees it.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    if (int rc = sqlite3_deserialize(db.get(), "main", data, size, size, SQLITE_DESERIALIZE_READONLY); rc != SQLITE_OK)
        return {Verdict::Unreadable, std::string("cannot be checked (") + sqlite3_errstr(rc) + ")"};
    return checkBank(db.get());
}

// A file as it is on disk now, with its write-ahead log: a writable copy that passed the check
// is not checked again until one of them changes (the game's own statements refresh it), so a
// draw costs no more than two stats.
struct StatId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const StatId&) const = default;
};

struct FileId {
    StatId file;
    std::optional<StatId> log;
    bool operator==(const FileId&) const = default;
};

std::optional<StatId> statId(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return StatId{st.st_dev, st.st_ino, st.st_size,
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<FileId> fileId(const fs::path& file) {
    auto id = statId(file);
    if (!id) return std::nullopt;
    return FileId{*id, statId(besideFile(file, "-wal"))};
}

std::map<std::string, FileId>& checkedCopies() {
    static std::map<std::string, FileId> checked;
    return checked;
}

bool checkedAsItIs(const fs::path& file) {
    auto it = checkedCopies().find(file.string());
    return it != checkedCopies().end() && fileId(file) == it->second;
}

void rememberChecked(const fs::path& file) {
    if (auto id = fileId(file)) checkedCopies()[file.string()] = *id;
}

void forgetChecked(const fs::path& file) { checkedCopies().erase(file.string()); }

// ---- Writing files ----

std::string errnoText() { return std::strerror(errno); }

// SQLite's message for the last failure on DB, with the system's reason when a file operation
// failed ("disk I/O error (No space left on device)").
std::string errorText(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    const int primary = sqlite3_errcode(db) & 0xff;
    if (const int sys = sqlite3_system_errno(db);
        sys != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY))
        text += std::string(" (") + std::strerror(sys) + ")";
    return text;
}

// Writes BYTES as the file DEST through a temporary file beside it, so a copy cut short never
// leaves a half-written database behind; the temporary file is removed on every failure.
bool writeAtomically(const fs::path& dest, const std::string& bytes, std::string* error) {
    fs::path tmp = dest;
    tmp += ".part";
    std::error_code ec;
    auto failWith = [&](std::string what) {
        *error = std::move(what);
        fs::remove(tmp, ec);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failWith("cannot write " + tmp.string() + ": " + errnoText());
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = n < 0 ? errnoText() : "nothing written";
            ::close(fd);
            return failWith("cannot write " + tmp.string() + ": " + why);
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    // On disk before it takes the database's name, so a power cut cannot leave an empty copy.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        std::string why = errnoText();
        ::close(fd);
        return failWith("cannot write " + tmp.string() + ": " + why);
    }
    if (::close(fd) != 0) return failWith("cannot write " + tmp.string() + ": " + errnoText());
    // A journal left by an interrupted write belongs to the old file; SQLite would roll it
    // back into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = dest;
        side += suffix;
        fs::remove(side, ec);
    }
    fs::rename(tmp, dest, ec);
    if (ec) return failWith("cannot replace " + dest.string() + ": " + ec.message());
    return true;
}

bool readFile(const fs::path& from, std::string* bytes, std::string* error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        *error = "cannot read " + from.string() + ": " + errnoText();
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *error = "cannot read " + from.string();
        return false;
    }
    return true;
}


// ---- Which package a copy was made from ----
//
// Beside the writable copy, "<name>.source" records the packaged file that the copy was made
// from: its size and last-write time, and a hash of its bytes. The copy is made again only when
// the packaged file holds other bytes; its time alone (an update that touched it, or a device
// clock set behind the package's time) never throws the used marks away.

struct PackageId {
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t hash = 0;
};

std::uint64_t contentHash(const std::string& bytes) {  // 64-bit FNV-1a
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

fs::path sourceRecordOf(const fs::path& copy) {
    fs::path p = copy;
    p += ".source";
    return p;
}

std::optional<PackageId> readSourceRecord(const fs::path& copy) {
    std::ifstream in(sourceRecordOf(copy));
    std::string sizeKey, timeKey, hashKey;
    PackageId id;
    if (!(in >> sizeKey >> id.size >> timeKey >> id.mtimeNs >> hashKey >> std::hex >> id.hash) ||
        sizeKey != "size" || timeKey != "mtime_ns" || hashKey != "fnv1a64")
        return std::nullopt;
    return id;
}

void writeSourceRecord(const fs::path& copy, const PackageId& id) {
    char text[128];
    std::snprintf(text, sizeof text, "size %ju\nmtime_ns %lld\nfnv1a64 %016llx\n", id.size,
                  static_cast<long long>(id.mtimeNs), static_cast<unsigned long long>(id.hash));
    std::string error;
    // Without a record the next handle falls back to comparing times, which only ever costs one
    // more copy; so a failure here is logged and nothing else.
    if (!writeAtomically(sourceRecordOf(copy), text, &error))
        Log::error("cannot record the source of " + copy.string() + ": " + error);
}

// ---- The write-ahead log ----

// True when the database FILE is in write-ahead-log mode: its header's read and write versions
// (bytes 18 and 19) are 2. Read from the header, so a handle checks it without a connection.
bool inWalMode(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char versions[2] = {0, 0};
    const bool read = ::pread(fd, versions, 2, 18) == 2;
    ::close(fd);
    return read && versions[0] == 2 && versions[1] == 2;
}

// A notice about how a copy meets its journal or log (kept the old journal, read without its
// log) is logged once per file and launch while it stays the same, not at every statement.
void logOnce(const fs::path& file, const std::string& line) {
    static std::map<std::string, std::string> logged;
    auto [it, fresh] = logged.emplace(file.string(), line);
    if (fresh || it->second != line) {
        it->second = line;
        Log::error(line);
    }
}

// Switches the writable copy FILE to a write-ahead log when it has none yet. The log needs its
// folder writable (SQLite makes the -wal and -shm files beside the copy); in a read-only folder
// the copy keeps its rollback journal: it is read as before, and marks fail as any refused
// write does.
void useWriteAheadLog(const fs::path& file, const std::string& name) {
    if (inWalMode(file)) return;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0) {
        logOnce(file, name + ": the writable copy " + file.string() + " keeps its rollback journal: its folder " +
                          folder.string() + " is not writable (" + errnoText() + ")");
        return;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    std::string mode, why;
    if (rc == SQLITE_OK) {
        setUpConnection(db.get());
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        why = sqlite3_errmsg(db.get());
    } else {
        why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    }
    if (mode != "wal")
        logOnce(file, name + ": the writable copy " + file.string() +
                          " keeps its rollback journal: it cannot use a write-ahead log (" +
                          (mode.empty() ? why : "journal mode " + mode) + ")");
}

}  // namespace

// ---- The handle ----

bool SqliteDB::readPackaged(std::string* bytes) {
    const std::string packaged = packaged_.string();
    std::string error;
    if (packaged.find("://") != std::string::npos) {
        RequestResult got = requestBlocking(packaged);
        if (!got.ok) {
            problem_ = got.error;
            return false;
        }
        *bytes = std::move(got.body);
    } else if (!readFile(packaged_, bytes, &error)) {
        problem_ = error;
        return false;
    }
    Verdict v = checkBankBytes(*bytes);
    if (v.kind != Verdict::Good) {
        problem_ = "packaged copy " + packaged + " " + v.reason;
        return false;
    }
    return true;
}

bool SqliteDB::copyFrom(const std::string& bytes, const std::optional<std::pair<std::uintmax_t, std::int64_t>>& packagedTime) {
    std::error_code ec;
    fs::remove(sourceRecordOf(file_), ec);
    std::string error;
    if (!writeAtomically(file_, bytes, &error)) {
        problem_ = error;
        return false;
    }
    rememberChecked(file_);  // the bytes passed the check before they were written
    if (packagedTime) writeSourceRecord(file_, {packagedTime->first, packagedTime->second, contentHash(bytes)});
    copied_ = true;
    return true;
}

SqliteDB::SqliteDB(const std::string& fileName) : name_(fileName) {
    file_ = Paths::dataDir() / fileName;
    packaged_ = Paths::assetsDir() / fileName;
    const bool byUrl = packaged_.string().find("://") != std::string::npos;
    std::error_code ec;
    bool haveCopy = fs::exists(file_, ec);

    // The package's size and time, for a plain file (a URL has none).
    std::optional<std::pair<std::uintmax_t, std::int64_t>> packagedTime;
    if (!byUrl) {
        struct stat st {};
        if (::stat(packaged_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            packagedTime = {static_cast<std::uintmax_t>(st.st_size),
                            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    // A damaged copy is moved aside (never deleted) and made again from the package. When the
    // package cannot give a good copy the damaged one stays where it is, untouched.
    if (haveCopy && !checkedAsItIs(file_)) {
        Verdict v = checkBankFile(file_);
        if (v.kind == Verdict::Good) {
            rememberChecked(file_);
        } else if (v.kind == Verdict::Damaged) {
            std::string bytes;
            if (!readPackaged(&bytes)) {
                problem_ = "writable copy " + file_.string() + " " + v.reason + ", and no good packaged copy: " + problem_;
            } else {
                const fs::path aside = Paths::asideName(file_, "damaged", true);
                fs::rename(file_, aside, ec);
                if (ec) {
                    problem_ = "writable copy " + file_.string() + " " + v.reason + " and cannot be moved aside: " +
                               ec.message();
                } else {
                    // Its journal or log goes with it: they belong to those bytes, and a new copy
                    // would take a log left behind for its own.
                    for (const char* suffix : {"-journal", "-wal", "-shm"})
                        if (fs::exists(besideFile(file_, suffix), ec))
                            fs::rename(besideFile(file_, suffix), besideFile(aside, suffix), ec);
                    forgetChecked(file_);
                    if (copyFrom(bytes, packagedTime)) {
                        usable_ = true;
                        Log::info(name_ + ": writable copy " + file_.string() + " " + v.reason + "; moved aside to " +
                                  aside.filename().string() + " and copied again from " + packaged_.string());
                    } else {
                        problem_ = "writable copy " + file_.string() + " " + v.reason + ", moved aside to " +
                                   aside.filename().string() + "; copying again failed: " + problem_;
                    }
                }
            }
            if (!usable_) Log::error(name_ + ": database unusable: " + problem_);
            return;
        }
        // Unreadable just now (locked, an I/O error): the statements will say what is wrong.
    }

    if (haveCopy) {
        usable_ = true;
        // A package addressed by URL has nothing to compare: its copy is kept once made.
        if (!byUrl && packagedTime) keepOrReplace(*packagedTime);
    } else if (!byUrl && !packagedTime) {
        problem_ = "packaged copy " + packaged_.string() + " not found";
    } else if (std::string bytes; readPackaged(&bytes)) {
        usable_ = copyFrom(bytes, packagedTime);
    }
    if (usable_ && copied_)
        Log::info(name_ + ": writable copy " + file_.string() + " made from the packaged copy");
    if (!usable_)
        Log::error(name_ + ": database unusable, no writable copy at " + file_.string() + ": " + problem_);
}

// The writable copy exists and is good; the package is a plain file. Copies the package again
// when it holds other bytes than the package that the copy came from.
void SqliteDB::keepOrReplace(const std::pair<std::uintmax_t, std::int64_t>& packagedTime) {
    std::optional<PackageId> source = readSourceRecord(file_);
    if (source && source->size == packagedTime.first && source->mtimeNs == packagedTime.second) return;

    std::string bytes, error;
    if (!readFile(packaged_, &bytes, &error)) return;  // the copy stays in use
    const std::uint64_t hash = contentHash(bytes);
    bool replace;
    if (source) {
        replace = hash != source->hash;
    } else {
        // A copy made before copies recorded their source: the package replaces it when it was
        // written later, as copies were judged before; from then on the record decides.
        std::error_code ec1, ec2;
        auto packagedWritten = fs::last_write_time(packaged_, ec1);
        auto copyWritten = fs::last_write_time(file_, ec2);
        replace = !ec1 && !ec2 && packagedWritten > copyWritten;
    }
    if (!replace) {
        writeSourceRecord(file_, {packagedTime.first, packagedTime.second, hash});
        return;
    }
    if (Verdict v = checkBankBytes(bytes); v.kind != Verdict::Good) {
        Log::error(name_ + ": the writable copy " + file_.string() + " is kept: packaged copy " +
                   packaged_.string() + " " + v.reason);
        return;
    }
    if (!copyFrom(bytes, packagedTime)) {
        Log::error(name_ + ": the writable copy " + file_.string() + " is kept, the package could not replace it: " +
                   problem_);
        problem_.clear();
    }
}

std::optional<DbTable> SqliteDB::query(const std::string& sql) const {
    if (!usable_) {
        Log::error(name_ + ": query on an unusable database: \"" + sql + "\"");
        return std::nullopt;
    }
    const bool wasChecked = checkedAsItIs(file_);
    Connection db = openFile(file_, name_, sql);
    DbTable table;
    int rc = collectRows(db.get(), sql, table);
    if (rc != SQLITE_OK && isFolderCode(rc) && inWalMode(file_)) {
        // A copy with a write-ahead log is read through a -shm file beside it, which a read-only
        // folder or a full disk refuses. The file is then read as it is: marks still only in
        // the log are not seen, which only lets those questions come again.
        logOnce(file_, name_ + ": the writable copy " + file_.string() + " is read without its write-ahead log (" +
                           errorText(db.get()) + ")");
        db = openAsItIs(file_, name_, sql);
        table.clear();
        rc = collectRows(db.get(), sql, table);
    }
    if (rc != SQLITE_OK) failOn(db.get(), rc, sql);
    db.reset();
    // Reading may make the log file the copy's first connection needs: still the file checked.
    if (wasChecked) rememberChecked(file_);
    return table;
}

void SqliteDB::execute(const std::string& sql) const {
    if (!usable_) {
        Log::error(name_ + ": statement on an unusable database: \"" + sql + "\"");
        return;
    }
    if (!inWalMode(file_)) {
        const bool wasChecked = checkedAsItIs(file_);
        useWriteAheadLog(file_, name_);
        if (wasChecked) rememberChecked(file_);
    }
    const bool wasChecked = checkedAsItIs(file_);
    Connection db = openFile(file_, name_, sql);
    const char* tail = sql.c_str();
    while (tail && *tail) {
        sqlite3_stmt* raw = nullptr;
        if (int rc = sqlite3_prepare_v2(db.get(), tail, -1, &raw, &tail); rc != SQLITE_OK)
            failOn(db.get(), rc, sql);
        Statement st(raw);
        if (!st) continue;  // only white space or a comment was left
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) failOn(db.get(), rc, sql);
    }
    db.reset();
    // The game's own writes leave a checked copy checked.
    if (wasChecked) rememberChecked(file_);
}

void SqliteDB::failOn(sqlite3* db, int rc, const std::string& sql) const {
    // A file found broken by a statement is checked again by the next handle, which repairs it.
    if (isDamageCode(rc) || isDamageCode(sqlite3_errcode(db))) forgetChecked(file_);
    fail(name_, errorText(db), sql);
}

namespace {

// What identifies a packaged bank that passed its check, together with the game that checked
// it: the file's and the running program's device, inode, size and modification time, and the
// file's path. Empty when either cannot be looked at.
std::string packagedIdentity(const fs::path& packaged) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const auto bank = statId(packaged);
    const auto game = ec ? std::nullopt : statId(self);
    if (!bank || !game) return {};
    std::string out;
    for (const StatId& id : {*bank, *game})
        out += std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + std::to_string(id.size) + " " +
               std::to_string(id.mtimeNs) + "\n";
    return out + packaged.string() + "\n";
}

// The file in the cache folder that records the last packaged bank that passed.
fs::path packagedCheckRecord() {
    const fs::path dir = Paths::defaultCacheDir();
    return dir.empty() ? fs::path() : dir / "packaged-bank-checked";
}

}  // namespace

void checkPackagedDatabase(const std::string& fileName) {
    const fs::path packaged = Paths::assetsDir() / fileName;
    std::string bytes, error;
    std::string identity;
    const fs::path record = packagedCheckRecord();
    if (packaged.string().find("://") != std::string::npos) {
        RequestResult got = requestBlocking(packaged.string());
        if (!got.ok) return;
        bytes = std::move(got.body);
    } else {
        std::error_code ec;
        if (!fs::exists(packaged, ec)) return;
        // The same packaged file, checked by the same game at an earlier launch, is not read
        // and checked again: the check reads every page of the bank.
        identity = packagedIdentity(packaged);
        if (std::string seen; !identity.empty() && !record.empty() && readFile(record, &seen, &error) && seen == identity)
            return;
        if (!readFile(packaged, &bytes, &error)) throw DatabaseError(fileName + ": " + error);
    }
    if (Verdict v = checkBankBytes(bytes); v.kind != Verdict::Good)
        throw DatabaseError(fileName + ": packaged copy " + packaged.string() + " " + v.reason);
    if (identity.empty() || record.empty()) return;
    // Written beside its place and renamed into it; a record that cannot be written only means
    // the next launch checks again.
    std::error_code ec;
    fs::create_directories(record.parent_path(), ec);
    const fs::path part = besideFile(record, ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << identity;
        if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(part, record, ec);
    if (ec) fs::remove(part, ec);
}

std::optional<std::string> dbText(const DbValue& value) {
    struct Visitor {
        std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
        std::optional<std::string> operator()(std::int32_t v) const { return std::to_string(v); }
        std::optional<std::string> operator()(double v) const {
            char buf[64];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, end);
        }
        std::optional<std::string> operator()(const std::string& v) const { return v; }
        std::optional<std::string> operator()(const DbBytes& v) const {
            return std::string(v.begin(), v.end());
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace zv
