// Time of one question draw (GetQuestion: three open-run-close cycles on questions.bytes plus
// the used-mark update) on the shipped bank and on generated banks of 10,000 and 100,000
// questions per table, with the disk syncs a draw asks for (counted by a VFS that wraps the
// default one: "bank_syncs" on the bank and its journal or log, "syncs" on every file, both per
// draw, and "bank_syncs_max" the most that one draw took); and of the check of the writable
// copy that the first handle of a launch makes (and any handle after the file was changed by
// someone else).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <string>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "round/Question.h"
#include "services/PlayerProfile.h"
#include "../tests/TempDir.h"
#include "../tests/SyncCountingVfs.h"

namespace {
namespace fs = std::filesystem;

// A temporary folder for the generated banks and the data folders, removed at exit.
const fs::path& benchRoot() {
    static const zv::test::TempDir folder("zv-qdraw-bench");
    return folder.path();
}

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A bank with the tables, columns and draw index that zentrovan-questions builds, filled with
// texts of the shipped questions' typical lengths, spread evenly over the three bands.
fs::path generatedBank(int perTable) {
    fs::path file = benchRoot() / ("generated_" + std::to_string(perTable) + ".bytes");
    if (fs::exists(file)) return file;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
    for (auto [table, band] : {std::pair{"questions", "difficulty_level"}, std::pair{"questions_eng", "diffuculty_level"}}) {
        std::string t = table, b = band;
        exec(db, "CREATE TABLE `" + t + "` (`id` INTEGER PRIMARY KEY, `question` TEXT NOT NULL, "
                 "`answer1` TEXT NOT NULL, `answer2` TEXT NOT NULL, `answer3` TEXT NOT NULL, "
                 "`answer4` TEXT NOT NULL, `correct_answer` INTEGER NOT NULL, `synopsis` TEXT NOT NULL, `" +
                     b + "` INTEGER NOT NULL, `used_quest` INTEGER NOT NULL DEFAULT 0);");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO `" + t + "` VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)").c_str(), -1, &st, nullptr);
        for (int i = 1; i <= perTable; ++i) {
            std::string n = std::to_string(i);
            std::string question = "Generated question number " + n + " of the benchmark bank, asking about a fact?";
            std::string synopsis = "A synopsis of about the usual length that explains the answer of question " + n +
                                   " in one sentence, so the row size is realistic.";
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, question.c_str(), -1, SQLITE_TRANSIENT);
            for (int k = 0; k < 4; ++k)
                sqlite3_bind_text(st, 3 + k, ("Answer " + n + char('A' + k)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 7, i % 4);
            sqlite3_bind_text(st, 8, synopsis.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 9, 1 + i % 3);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        exec(db, "CREATE INDEX `" + t + "_draw` ON `" + t + "` (`" + b + "`, `used_quest`);");
    }
    exec(db, "COMMIT;");
    sqlite3_close(db);
    return file;
}

// Points the game at a fresh data folder whose packaged bank is BANK and makes the first
// (copying) draw, so the loop measures steady draws.
bool prepare(benchmark::State& state, const fs::path& bank, const std::string& name) {
    zv::Log::setEcho(false);
    zv::test::SyncCountingVfs::install();
    fs::path root = benchRoot() / name;
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::copy_file(bank, root / "assets" / zv::Question::kDatabaseFile);
    zv::Paths::setAssetsDir(root / "assets");
    zv::Paths::setDataDir(root / "data");
    zv::openProfile(root / "data" / "profile.db");
    zv::Prefs().setInt(zv::profile::kLanguage, 0);
    try {
        zv::Question first;
        first.part = 1;
        first.GetQuestion();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

// Draws band 1, 2, 3, 1, ... in the language of ENGLISH.
void drawLoop(benchmark::State& state, bool english) {
    zv::Prefs().setInt(zv::profile::kLanguage, english ? 1 : 0);
    using Syncs = zv::test::SyncCountingVfs;
    int n = 0;
    long bankSyncs = 0, allSyncs = 0, mostInOneDraw = 0;
    for (auto _ : state) {
        Syncs::reset();
        zv::Question q;
        q.part = 1 + n++ % 3;
        q.GetQuestion();
        benchmark::DoNotOptimize(q.question.data());
        // The bank's file and its -journal, -wal and -shm beside it.
        const long bank = Syncs::ofFilesEndingWith(zv::Question::kDatabaseFile) +
                          Syncs::ofFilesEndingWith(std::string(zv::Question::kDatabaseFile) + "-journal") +
                          Syncs::ofFilesEndingWith(std::string(zv::Question::kDatabaseFile) + "-journal (folder)") +
                          Syncs::ofFilesEndingWith(std::string(zv::Question::kDatabaseFile) + "-wal") +
                          Syncs::ofFilesEndingWith(std::string(zv::Question::kDatabaseFile) + "-shm");
        bankSyncs += bank;
        allSyncs += Syncs::total();
        mostInOneDraw = std::max(mostInOneDraw, bank);
    }
    state.counters["bank_syncs"] = benchmark::Counter(static_cast<double>(bankSyncs), benchmark::Counter::kAvgIterations);
    state.counters["syncs"] = benchmark::Counter(static_cast<double>(allSyncs), benchmark::Counter::kAvgIterations);
    state.counters["bank_syncs_max"] = static_cast<double>(mostInOneDraw);
    zv::Log::drain();
    zv::closeProfile();
}

void BM_QuestionDrawShippedBank(benchmark::State& state) {
    const fs::path shipped = fs::path(ZV_ASSETS_DIR) / zv::Question::kDatabaseFile;
    if (!fs::exists(shipped)) {
        state.SkipWithError("no shipped bank at build/assets/questions.bytes (build zv_questions_bytes)");
        return;
    }
    if (prepare(state, shipped, "shipped")) drawLoop(state, state.range(0) != 0);
}
// Argument: 0 Turkish, 1 English.
BENCHMARK(BM_QuestionDrawShippedBank)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A handle that finds the writable copy changed since it was last checked: the quick check of
// every page and the question tables, then the usual stat of the package and its record.
void BM_WritableCopyCheckShippedBank(benchmark::State& state) {
    const fs::path shipped = fs::path(ZV_ASSETS_DIR) / zv::Question::kDatabaseFile;
    if (!fs::exists(shipped)) {
        state.SkipWithError("no shipped bank at build/assets/questions.bytes (build zv_questions_bytes)");
        return;
    }
    if (!prepare(state, shipped, "check")) return;
    const fs::path copy = zv::Paths::dataDir() / zv::Question::kDatabaseFile;
    auto when = fs::last_write_time(copy);
    for (auto _ : state) {
        state.PauseTiming();
        when += std::chrono::seconds(1);  // as if another process had written it
        fs::last_write_time(copy, when);
        state.ResumeTiming();
        zv::SqliteDB handle(zv::Question::kDatabaseFile);
        benchmark::DoNotOptimize(handle.usable());
    }
    zv::Log::drain();
    zv::closeProfile();
}
BENCHMARK(BM_WritableCopyCheckShippedBank)->Unit(benchmark::kMillisecond);

void BM_QuestionDrawGeneratedBank(benchmark::State& state) {
    const int perTable = static_cast<int>(state.range(0));
    if (prepare(state, generatedBank(perTable), "generated")) drawLoop(state, state.range(1) != 0);
}
// Arguments: questions per table, then 0 Turkish or 1 English.
BENCHMARK(BM_QuestionDrawGeneratedBank)
    ->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
