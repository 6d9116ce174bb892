#pragma once
// The game's small SQLite wrapper. A handle names a database file in the data folder; creating
// it makes sure the writable copy exists (copied from the packaged asset when needed). Every
// query or statement opens the file, runs to completion and closes it again, so no connection
// is held between statements.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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
    //  - when it is missing, or when the packaged copy in the asset folder is a plain file last
    //    written later than it, the packaged copy replaces it;
    //  - a packaged copy addressed by URL (the asset folder contains "://") is read through a
    //    blocking request and is copied only when the writable copy is missing;
    //  - otherwise the writable copy is kept with everything written to it before.
    // When a needed copy fails the handle is unusable: the failure is logged, naming the file.
    explicit SqliteDB(const std::string& fileName);

    // Runs a query and returns its rows, each mapping column names to values. Nothing (and an
    // error in the log) on an unusable handle; throws DatabaseError when the query fails.
    std::optional<DbTable> query(const std::string& sql) const;
    // Runs a statement (or several, separated by ';') without result. Logs an error and does
    // nothing on an unusable handle; throws DatabaseError when a statement fails.
    void execute(const std::string& sql) const;

    bool usable() const { return usable_; }
    const std::filesystem::path& file() const { return file_; }
    // True when creating this handle copied the packaged database.
    bool copied() const { return copied_; }

private:
    std::filesystem::path file_;
    std::string name_;
    bool usable_ = false;
    bool copied_ = false;
};

// A value as text, as the game reads "id" and "correct_answer": integers and reals in decimal,
// texts as they are, blobs as their bytes; nothing for NULL.
std::optional<std::string> dbText(const DbValue& value);

}  // namespace zv
