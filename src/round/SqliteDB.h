#pragma once
// The game's small SQLite wrapper. A handle names a database file in the data folder; creating
// it makes sure the writable copy exists and is sound (copied from the packaged asset when
// needed). Every query or statement opens the file, runs to completion and closes it again, so
// no connection is held between statements. Each connection waits for a lock held by another
// for up to two seconds, and its SQL function random() draws from the game's generator, so a
// fixed seed replays the same draws. The writable copy keeps a write-ahead log and syncs the
// disk only when the log is copied back into it (see SqliteDB.cpp); the packaged copy is only
// ever read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <utility>
#include <vector>

struct sqlite3;

namespace zv {

// A database failure: the file cannot be opened or a statement cannot be prepared or run. The
// message names the file and the statement.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using DbBytes = std::vector<std::uint8_t>;
// NULL, integer (as 32 bits), real, text or blob.
using DbValue = std::variant<std::monostate, std::int32_t, double, std::string, DbBytes>;
using DbRow = std::map<std::string, DbValue, std::less<>>;
using DbTable = std::vector<DbRow>;

class SqliteDB {
public:
    // Makes sure of the writable copy of FILENAME in the data folder:
    //  - when it is missing, the packaged copy in the asset folder is copied;
    //  - when it is damaged (SQLite's quick check fails, or it is not a questions database) it
    //    is moved aside as FILENAME.damaged-<date>-<time> with its journal or log, never
    //    deleted, and copied again, with one line in the log;
    //  - when the packaged copy is a plain file holding other bytes than the package the copy
    //    was made from (recorded beside it in FILENAME.source), the packaged copy replaces it;
    //    a package whose time alone changed, or a device clock behind it, keeps the copy;
    //  - a packaged copy addressed by URL (the asset folder contains "://") is read through a
    //    blocking request and is copied only when the writable copy is missing or damaged;
    //  - otherwise the writable copy is kept with everything written to it before.
    // A package is checked like the copy before it is copied; a damaged one is never copied.
    // When a needed copy fails the handle is unusable: the failure is logged, naming the file,
    // and no partial copy is left behind.
    explicit SqliteDB(const std::string& fileName);

    // Runs a query and returns its rows, each mapping column names to values. Nothing (and an
    // error in the log) on an unusable handle; throws DatabaseError when the query fails.
    std::optional<DbTable> query(const std::string& sql) const;
    // Runs a statement (or several, separated by ';') without result, switching the copy to
    // its write-ahead log first when it has none (a read-only folder keeps the old journal,
    // said once in the log). Logs an error and does nothing on an unusable handle; throws
    // DatabaseError when a statement fails.
    void execute(const std::string& sql) const;

    bool usable() const { return usable_; }
    const std::filesystem::path& file() const { return file_; }
    // True when creating this handle copied the packaged database.
    bool copied() const { return copied_; }
    // Why the handle is unusable, naming the file; empty when it is usable.
    const std::string& problem() const { return problem_; }

private:
    // The package's bytes, checked; false (with problem_ set) when it cannot be read or is damaged.
    bool readPackaged(std::string* bytes);
    // Writes BYTES as the writable copy and records the package (size and time, for a plain file).
    bool copyFrom(const std::string& bytes, const std::optional<std::pair<std::uintmax_t, std::int64_t>>& packagedTime);
    void keepOrReplace(const std::pair<std::uintmax_t, std::int64_t>& packagedTime);
    [[noreturn]] void failOn(sqlite3* db, int rc, const std::string& sql) const;

    std::filesystem::path file_;
    std::filesystem::path packaged_;
    std::string name_;
    std::string problem_;
    bool usable_ = false;
    bool copied_ = false;
};

// Refuses a packaged database FILENAME in the asset folder that is there but damaged (SQLite's
// quick check fails, or it is not a questions database): throws DatabaseError naming the file
// and what is wrong. A missing package is left to the handles, which say so at each use.
void checkPackagedDatabase(const std::string& fileName);

// A value as text, as the game reads "id" and "correct_answer": integers and reals in decimal,
// texts as they are, blobs as their bytes; nothing for NULL.
std::optional<std::string> dbText(const DbValue& value);

}  // namespace zv
