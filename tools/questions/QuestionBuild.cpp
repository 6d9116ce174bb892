#include "QuestionBuild.h"

#include <sqlite3.h>

#include <memory>

namespace zv::qtool {
namespace fs = std::filesystem;
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

// The columns the game reads. The band column of the English table is spelt `diffuculty_level`
// because that is the name the game's English draw asks for.
std::string schema(const std::string& table, const std::string& bandColumn) {
    return "CREATE TABLE `" + table + "` (`id` INTEGER PRIMARY KEY, `question` TEXT NOT NULL, "
           "`answer1` TEXT NOT NULL, `answer2` TEXT NOT NULL, `answer3` TEXT NOT NULL, "
           "`answer4` TEXT NOT NULL, `correct_answer` INTEGER NOT NULL, `synopsis` TEXT NOT NULL, "
           "`" + bandColumn + "` INTEGER NOT NULL, `used_quest` INTEGER NOT NULL DEFAULT 0);"
           // Serves the draw's WHERE clause: band and used mark.
           "CREATE INDEX `" + table + "_draw` ON `" + table + "` (`" + bandColumn + "`, `used_quest`);";
}

class Writer {
public:
    explicit Writer(sqlite3* db) : db_(db) {}
    std::string exec(const std::string& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string error = msg ? msg : "unknown error";
            sqlite3_free(msg);
            return error + " in \"" + sql + "\"";
        }
        return {};
    }
    std::string insert(const std::string& table, const std::string& bandColumn, const Band& band, int& id) {
        std::string sql = "INSERT INTO `" + table + "` (`id`, `question`, `answer1`, `answer2`, `answer3`, "
                          "`answer4`, `correct_answer`, `synopsis`, `" + bandColumn +
                          "`, `used_quest`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
        std::unique_ptr<sqlite3_stmt, Closer> st(raw);
        for (const SourceQuestion& q : band.questions) {
            sqlite3_reset(raw);
            sqlite3_bind_int(raw, 1, ++id);
            auto text = [&](int i, const std::string& s) {
                sqlite3_bind_text(raw, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            };
            text(2, q.fields[kQuestion]);
            for (int k = 0; k < 4; ++k) text(3 + k, q.answers[static_cast<size_t>(k)]);
            sqlite3_bind_int(raw, 7, q.correct);
            text(8, q.fields[kSynopsis]);
            sqlite3_bind_int(raw, 9, band.band);
            if (sqlite3_step(raw) != SQLITE_DONE)
                return std::string(sqlite3_errmsg(db_)) + " at " + q.file + ":" + std::to_string(q.line);
        }
        return {};
    }

private:
    sqlite3* db_;
};

std::string writeTo(const QuestionSet& set, const fs::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK) return "cannot create " + file.string() + ": " + sqlite3_errstr(rc);
    Writer w(raw);
    // One transaction, no journal: the file is written once, and thrown away if anything fails.
    if (auto e = w.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"); !e.empty()) return e;
    for (const char* language : kLanguages) {
        const bool english = std::string(language) == "en";
        const std::string table = english ? "questions_eng" : "questions";
        const std::string bandColumn = english ? "diffuculty_level" : "difficulty_level";
        if (auto e = w.exec(schema(table, bandColumn)); !e.empty()) return e;
        int id = 0;
        for (const Band& band : set.bands)
            if (band.language == language)
                if (auto e = w.insert(table, bandColumn, band, id); !e.empty()) return e;
    }
    if (auto e = w.exec("COMMIT;"); !e.empty()) return e;
    return {};
}

}  // namespace

std::string writeDatabase(const QuestionSet& set, const fs::path& out) {
    std::error_code ec;
    if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
    fs::path tmp = out;
    tmp += ".tmp";
    fs::remove(tmp, ec);
    std::string error = writeTo(set, tmp);
    if (error.empty()) {
        fs::rename(tmp, out, ec);
        if (ec) error = "cannot replace " + out.string() + ": " + ec.message();
    }
    if (!error.empty()) fs::remove(tmp, ec);
    return error;
}

}  // namespace zv::qtool
