#include "round/SqliteDB.h"

#include <sqlite3.h>

#include <charconv>
#include <fstream>
#include <memory>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Request.h"

namespace zv {
namespace fs = std::filesystem;
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

[[noreturn]] void fail(const std::string& name, const std::string& what, const std::string& sql) {
    throw DatabaseError(name + ": " + what + " in \"" + sql + "\"");
}

Connection openFile(const fs::path& file, const std::string& name, const std::string& sql) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        fail(name, std::string("cannot open ") + file.string() + ": " +
                       (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)), sql);
    return db;
}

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

// Writes BYTES as the file DEST through a temporary file beside it, so a copy cut short never
// leaves a half-written database behind.
bool writeAtomically(const fs::path& dest, const std::string& bytes, std::string* error) {
    fs::path tmp = dest;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            *error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    // A journal left by an interrupted write belongs to the old file; SQLite would roll it
    // back into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = dest;
        side += suffix;
        fs::remove(side, ec);
    }
    fs::rename(tmp, dest, ec);
    if (ec) {
        *error = "cannot replace " + dest.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool copyPlainFile(const fs::path& from, const fs::path& dest, std::string* error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        *error = "cannot read " + from.string();
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *error = "cannot read " + from.string();
        return false;
    }
    return writeAtomically(dest, bytes, error);
}

}  // namespace

SqliteDB::SqliteDB(const std::string& fileName) : name_(fileName) {
    file_ = Paths::dataDir() / fileName;
    const std::string packaged = (Paths::assetsDir() / fileName).string();
    std::error_code ec;
    const bool haveCopy = fs::exists(file_, ec);
    std::string error;

    if (packaged.find("://") != std::string::npos) {
        // Inside an application archive there is no time to compare: copy only when missing.
        if (haveCopy) {
            usable_ = true;
        } else if (RequestResult got = requestBlocking(packaged); got.ok) {
            usable_ = copied_ = writeAtomically(file_, got.body, &error);
        } else {
            error = got.error;
        }
    } else {
        bool packagedIsFile = fs::is_regular_file(packaged, ec);
        bool newer = false;
        if (haveCopy && packagedIsFile) {
            std::error_code ec1, ec2;
            auto packagedTime = fs::last_write_time(packaged, ec1);
            auto copyTime = fs::last_write_time(file_, ec2);
            newer = !ec1 && !ec2 && packagedTime > copyTime;
        }
        if (!haveCopy || newer) {
            if (!packagedIsFile)
                error = "packaged copy " + packaged + " not found";
            else
                usable_ = copied_ = copyPlainFile(packaged, file_, &error);
        } else {
            usable_ = true;
        }
    }
    if (usable_ && copied_)
        Log::info(name_ + ": writable copy " + file_.string() + " made from the packaged copy");
    if (!usable_)
        Log::error(name_ + ": database unusable, no writable copy at " + file_.string() + ": " + error);
}

std::optional<DbTable> SqliteDB::query(const std::string& sql) const {
    if (!usable_) {
        Log::error(name_ + ": query on an unusable database: \"" + sql + "\"");
        return std::nullopt;
    }
    Connection db = openFile(file_, name_, sql);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        fail(name_, sqlite3_errmsg(db.get()), sql);
    Statement st(raw);
    DbTable table;
    if (!st) return table;  // the text held no statement
    const int columns = sqlite3_column_count(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        DbRow row;
        for (int i = 0; i < columns; ++i) row.emplace(sqlite3_column_name(st.get(), i), columnValue(st.get(), i));
        table.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(name_, sqlite3_errmsg(db.get()), sql);
    return table;
}

void SqliteDB::execute(const std::string& sql) const {
    if (!usable_) {
        Log::error(name_ + ": statement on an unusable database: \"" + sql + "\"");
        return;
    }
    Connection db = openFile(file_, name_, sql);
    const char* tail = sql.c_str();
    while (tail && *tail) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), tail, -1, &raw, &tail) != SQLITE_OK)
            fail(name_, sqlite3_errmsg(db.get()), sql);
        Statement st(raw);
        if (!st) continue;  // only white space or a comment was left
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fail(name_, sqlite3_errmsg(db.get()), sql);
    }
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
