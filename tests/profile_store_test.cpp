// The player profile store: exact keys, both value kinds, persistence across reopening, recovery
// from a bad file, failed writes, transactions, and a process killed in mid-write or mid-credit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"
#include "TempDir.h"

namespace zv {
namespace {
namespace fs = std::filesystem;
using Value = ProfileStore::Value;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on FILE through a separate connection and returns the first column of every row.
std::vector<std::string> sql(const fs::path& file, const std::string& statement) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db, statement.c_str(),
        [](void* out, int, char** cols, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(cols[0] ? cols[0] : "");
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> errorLines() {
    std::vector<std::string> errors;
    for (auto& line : Log::drain())
        if (line.rfind("error: ", 0) == 0) errors.push_back(line);
    return errors;
}

// Forks a child that runs CHILD, which reports each finished step I by calling its report with
// I = 0, 1, ...; the parent kills the child with SIGKILL once KILL_AFTER steps were reported (0:
// at once) and checks that the kill is what ended it. REPORTED gets the steps reported, in order.
void runUntilKilled(int killAfter, const std::function<void(const std::function<void(int)>& report)>& child,
                    std::vector<int>& reported) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        child([&](int i) {
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
        });
        _exit(0);
    }
    close(fds[1]);
    int i;
    bool killed = false;
    if (killAfter == 0) {
        kill(pid, SIGKILL);
        killed = true;
    }
    while (read(fds[0], &i, sizeof i) == sizeof i) {
        reported.push_back(i);
        if (!killed && static_cast<int>(reported.size()) >= killAfter) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    for (size_t k = 0; k < reported.size(); ++k) ASSERT_EQ(reported[k], static_cast<int>(k));
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::drain();
    }
    void TearDown() override { closeProfile(); }
    // Files in the folder other than the store itself and its -wal/-shm.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    test::TempDir temp{"zv-profile"};
    fs::path dir = temp.path(), file = dir / "profile.db";
};

TEST_F(ProfileStoreTest, RoundTripsBothKindsWithExactKeysAcrossReopening) {
    // Look-alike keys that a store folding case, dotted/dotless i or Unicode normalisation would
    // merge; each must keep its own value.
    const std::map<std::string, Value> values = {
        {"nick_alındı", 1},
        {"nick_alindi", 255},
        {"NICK_ALINDI", 7},
        {"nick_al\xc4\xb1nd\xc4\xb1 ", 8},  // trailing space
        {"caf\xc3\xa9", 1},                  // é precomposed
        {"cafe\xcc\x81", 2},                 // e + combining acute
        {"nick", std::string("ŞÜKRÜ İĞDE çöğüşı")},
        {"ünvan", std::string("Bilgi Yarışması Şampiyonu")},
        {"sayı_metin", std::string("123")},  // text that looks like a number stays text
        {"boş", std::string("")},
        {"en_az", INT_MIN},
        {"en_çok", INT_MAX},
        {"point", 0},
    };
    {
        ProfileStore store(file);
        for (auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value))
                store.setInt(key, *i);
            else
                store.setString(key, std::get<std::string>(value));
        }
        EXPECT_EQ(store.all(), values);
    }
    ProfileStore reopened(file);
    EXPECT_EQ(reopened.all(), values);
    EXPECT_EQ(reopened.getInt("nick_alındı"), 1);
    EXPECT_EQ(reopened.getInt("nick_alindi"), 255);
    EXPECT_EQ(reopened.getString("nick"), "ŞÜKRÜ İĞDE çöğüşı");
    EXPECT_EQ(reopened.getInt("sayı_metin", -1), -1);
    EXPECT_TRUE(reopened.hasKey("boş"));
    // The file holds the keys' bytes unchanged, so other tools see the same keys.
    auto keys = sql(file, "SELECT hex(key) FROM prefs WHERE key = 'nick_alındı'");
    EXPECT_EQ(keys, std::vector<std::string>{"6E69636B5F616CC4B16E64C4B1"});
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ProfileStoreTest, AbsentKeysReadZeroEmptyOrTheFallback) {
    ProfileStore store(file);
    EXPECT_EQ(store.getInt("point"), 0);
    EXPECT_EQ(store.getString("nick"), "");
    EXPECT_EQ(store.getInt("point", 42), 42);
    EXPECT_EQ(store.getString("nick", "OYUNCU"), "OYUNCU");
    EXPECT_FALSE(store.hasKey("point"));
    EXPECT_TRUE(store.all().empty());
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ProfileStoreTest, SettingTheOtherKindReplacesTheValue) {
    {
        ProfileStore store(file);
        store.setInt("a", 5);
        store.setString("a", "beş");
        store.setString("b", "on");
        store.setInt("b", 10);
        EXPECT_EQ(store.getInt("a", -1), -1);  // a text key read as an integer gives the fallback
        EXPECT_EQ(store.getString("b", "?"), "?");
    }
    ProfileStore reopened(file);
    EXPECT_EQ(reopened.all(), (std::map<std::string, Value>{{"a", std::string("beş")}, {"b", 10}}));
}

// A file the store cannot use is reported in one line, kept beside the store under a new name
// with its bytes untouched, and replaced by a fresh store that works and persists.
TEST_F(ProfileStoreTest, BadFileIsMovedAsideAndReplaced) {
    auto healthyStore = [](const fs::path& f) {
        ProfileStore s(f);
        for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(200, 'x'));
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string problem;  // part of the log line
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const fs::path& f) { writeBytes(f, "PK\x03\x04 this is no database at all\n"); },
         "is not a database"},
        {"garbage with a stray write-ahead log",
         [](const fs::path& f) {
             writeBytes(f, std::string(8192, '\x5a'));
             writeBytes(fs::path(f) += "-wal", "left over");
         },
         "is not a database"},
        {"cut short",
         [&](const fs::path& f) {
             healthyStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "is damaged"},
        {"damaged page",
         [&](const fs::path& f) {
             healthyStore(f);
             std::string bytes = readBytes(f);
             for (size_t i = 4096 + 8; i < 4096 + 600; ++i) bytes[i] = '\xff';
             writeBytes(f, bytes);
         },
         "is damaged"},
        {"another program's database",
         [](const fs::path& f) { sql(f, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT, score REAL)"); },
         "another shape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        c.make(file);
        Log::drain();
        const std::string original = readBytes(file);
        const bool hadWal = fs::exists(fs::path(file) += "-wal");
        const std::string originalWal = hadWal ? readBytes(fs::path(file) += "-wal") : "";
        {
            ProfileStore store(file);
            auto errors = errorLines();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];

            // The bad file, and its write-ahead log when it had one, under one new name (the
            // -shm index goes along with them when SQLite made one).
            auto aside = asideFiles();
            ASSERT_FALSE(aside.empty());
            EXPECT_TRUE(readBytes(aside[0]) == original);
            EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
            const std::string base = aside[0].string();
            for (size_t k = 1; k < aside.size(); ++k) {
                EXPECT_TRUE(aside[k] == base + "-wal" || aside[k] == base + "-shm") << aside[k];
            }
            if (hadWal) {
                EXPECT_TRUE(readBytes(base + "-wal") == originalWal);
            }
            EXPECT_TRUE(store.all().empty());
            store.setInt("nick_alındı", 1);
        }
        ProfileStore reopened(file);
        EXPECT_EQ(reopened.getInt("nick_alındı"), 1);
        EXPECT_TRUE(errorLines().empty());
    }
}

TEST_F(ProfileStoreTest, UnusableLocationFallsBackToAStoreInMemory) {
    writeBytes(dir / "not-a-folder", "x");
    const fs::path impossible = dir / "not-a-folder" / "profile.db";
    ProfileStore store(impossible);
    auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(impossible.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
    store.setInt("point", 100);
    EXPECT_EQ(store.getInt("point"), 100);
    EXPECT_EQ(readBytes(dir / "not-a-folder"), "x");
}

// A write the database refuses (disk full, read-only medium) is logged with the key and the file;
// the value is kept in memory, so the game plays on as if it were saved, and the store says that
// something could not be saved. Later sets write the refused keys again together with their
// own, in one commit, so the file never holds part of what memory holds and catches up as soon
// as the disk takes writes. A trigger stands in for the failing disk.
TEST_F(ProfileStoreTest, RefusedSetIsLoggedKeptInMemoryAndSavedWhenTheDiskTakesItAgain) {
    {
        ProfileStore store(file);
        store.setInt("point", 500);
        EXPECT_FALSE(store.saveFailed());
    }
    sql(file,
        "CREATE TRIGGER full_ins BEFORE INSERT ON prefs WHEN NEW.key LIKE 'dolu%'"
        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
        "CREATE TRIGGER full_upd BEFORE UPDATE ON prefs WHEN NEW.key LIKE 'dolu%' OR NEW.key = 'point'"
        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    ProfileStore store(file);
    Log::drain();
    store.setInt("point", 900);
    store.setString("dolu_ü", "metin");
    auto errors = errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"point\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("disk is full"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"dolu_ü\""), std::string::npos) << errors[1];
    EXPECT_EQ(store.getInt("point"), 900);
    EXPECT_EQ(store.getString("dolu_ü"), "metin");
    EXPECT_TRUE(store.saveFailed());
    // A key the disk would take on its own waits for the refused ones: all or nothing.
    store.setInt("diamond", 3);
    EXPECT_EQ(sql(file, "SELECT key || '=' || value FROM prefs ORDER BY key"), std::vector<std::string>{"point=500"});

    sql(file, "DROP TRIGGER full_ins; DROP TRIGGER full_upd;");
    Log::drain();
    store.setInt("x", 1);
    EXPECT_TRUE(errorLines().empty());
    const std::vector<std::string> saved{"diamond=3", "dolu_ü=metin", "point=900", "x=1"};
    EXPECT_EQ(sql(file, "SELECT key || '=' || value FROM prefs ORDER BY key"), saved);
    EXPECT_TRUE(store.saveFailed()) << "the player was told once; that stays for the launch";
}

// The sets of a transaction are read back at once but reach the file together when the outermost
// transaction ends; one refused key keeps all of them off the disk.
TEST_F(ProfileStoreTest, TransactionCommitsAllOfItsSetsAtTheEndOrNone) {
    auto onDisk = [&] { return sql(file, "SELECT key || '=' || value FROM prefs ORDER BY key"); };
    ProfileStore store(file);
    {
        ProfileStore::Transaction outer(store);
        store.setInt("point", 1000);
        {
            ProfileStore::Transaction inner(store);
            store.setInt("total_score", 1000);
            store.setInt("point", 1500);
        }
        EXPECT_EQ(store.getInt("point"), 1500);
        EXPECT_EQ(onDisk(), std::vector<std::string>{}) << "nothing before the outermost end";
    }
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"point=1500", "total_score=1000"}));

    sql(file, "CREATE TRIGGER no_score BEFORE UPDATE ON prefs WHEN NEW.key = 'total_score'"
              " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    Log::drain();
    {
        ProfileStore::Transaction credit(store);
        store.setInt("point", 2500);
        store.setInt("total_score", 2000);
    }
    EXPECT_EQ(errorLines().size(), 1u);
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"point=1500", "total_score=1000"}));
    EXPECT_EQ(store.getInt("point"), 2500);
    EXPECT_EQ(store.getInt("total_score"), 2000);
}

// A write-protected store file is healthy: it is read, never moved aside, and the game plays on
// from memory; the open says once that nothing will be saved, and the file keeps its bytes. The
// check runs in a child process that drops root rights, which ignore file modes.
TEST_F(ProfileStoreTest, ReadOnlyFileIsReadAndKeptWhileSetsStayInMemory) {
    {
        ProfileStore store(file);
        store.setInt("point", 5);
    }
    const std::string before = readBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Log::drain();
        ProfileStore store(file);
        if (store.getInt("point") != 5) _exit(11);
        store.setInt("point", 9);
        store.setInt("lost_ads", 0);
        if (store.getInt("point") != 9 || !store.hasKey("lost_ads")) _exit(12);
        auto errors = errorLines();
        if (errors.size() != 1 || errors[0].find("read-only") == std::string::npos) _exit(13);
        if (!store.saveFailed()) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10 cannot drop rights, 11 not read, 12 set not kept, 13 not one log line, 14 not reported";
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(readBytes(file) == before);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ProfileStore store(file);
    EXPECT_EQ(store.getInt("point"), 5);
}

TEST_F(ProfileStoreTest, PrefsBeforeOpenUsesMemoryThenTheOpenedFile) {
    closeProfile();
    Prefs().setInt("point", 7);
    EXPECT_EQ(Prefs().getInt("point"), 7);
    EXPECT_EQ(errorLines().size(), 1u);  // one line, not one per call

    openProfile(file);
    EXPECT_EQ(Prefs().getInt("point"), 0);  // the in-memory values were never saved
    Prefs().setString("nick", "OYUNCU");
    openProfile(file);  // reopening the same file
    EXPECT_EQ(Prefs().getString("nick"), "OYUNCU");
    EXPECT_EQ(Prefs().file(), file);
    EXPECT_TRUE(errorLines().empty());
}

// A child process writes in a loop and reports each completed set through a pipe; the parent
// kills it with SIGKILL at a random moment, then checks that the file is intact and that every
// reported set (and nothing that was not set) is in it. Forty rounds share one file, so each
// round also reopens what the previous kills left.
TEST_F(ProfileStoreTest, KillInMidWriteLosesNoCompletedSetAndCorruptsNothing) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 37;
    auto keyOf = [](int round, int i) { return "r" + std::to_string(round) + "_anahtar_ı_" + std::to_string(i % kKeys); };
    // Integers, short texts and texts long enough to span several database pages, so that one
    // set writes several pages that a kill can cut between.
    auto valueOf = [](int i) -> Value {
        if (i % 2 == 0) return i;
        std::string text = "değer_ğüşiöçİ_" + std::to_string(i);
        if (i % 3 == 0) text += std::string(9000, static_cast<char>('a' + i % 26));
        return text;
    };

    std::mt19937 rng(20240611);
    std::map<std::string, Value> expected;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kill after a random number of reports (0 kills it while it opens the store).
        const int killAfter = std::uniform_int_distribution<int>(0, 400)(rng);
        std::vector<int> reported;
        ASSERT_NO_FATAL_FAILURE(runUntilKilled(
            killAfter,
            [&](const std::function<void(int)>& report) {
                ProfileStore store(file);
                for (int i = 0; i < 1'000'000; ++i) {
                    Value v = valueOf(i);
                    if (auto* n = std::get_if<int>(&v))
                        store.setInt(keyOf(round, i), *n);
                    else
                        store.setString(keyOf(round, i), std::get<std::string>(v));
                    report(i);
                }
            },
            reported));

        ASSERT_EQ(sql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});

        ProfileStore store(file);
        ASSERT_TRUE(errorLines().empty());
        // Every reported set is there; the one set after the last report may or may not have
        // completed before the kill.
        const int last = static_cast<int>(reported.size()) - 1;
        for (int n = std::max(0, last - kKeys + 1); n <= last; ++n) expected[keyOf(round, n)] = valueOf(n);
        const int maybe = last + 1;
        auto all = store.all();
        if (auto it = all.find(keyOf(round, maybe)); it != all.end() && it->second == valueOf(maybe))
            expected[keyOf(round, maybe)] = valueOf(maybe);
        ASSERT_EQ(all, expected);
    }
}

// The kill test aimed at credits: a child credits run results in a loop (money amounts and now
// and then the top prize) and reports each finished credit; the parent kills it at a random
// moment. A credit moves money, progress, diamonds and score together, so after every kill
// money equals score, score minus progress is a whole number of diamonds' millions, and the
// score holds every reported credit plus at most the one that was under way.
TEST_F(ProfileStoreTest, KillInMidCreditLeavesAllOfTheCreditOrNone) {
    constexpr int kRounds = 60;
    auto amountOf = [](int i) {
        static constexpr int kAmounts[] = {1000, 32000, 64000, 2000, 300, 125000, 1000};
        return i % 40 == 39 ? -1 : kAmounts[i % 7];  // -1: the top prize
    };
    auto scoreOf = [&](int i) { return amountOf(i) < 0 ? 1000000LL : amountOf(i); };

    std::mt19937 rng(20241224);
    long long score = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(rng);
        std::vector<int> steps;
        ASSERT_NO_FATAL_FAILURE(runUntilKilled(
            killAfter,
            [&](const std::function<void(int)>& report) {
                openProfile(file);
                for (int i = 0; i < 1'000'000; ++i) {
                    if (amountOf(i) < 0)
                        profile::creditTopPrize();
                    else
                        profile::creditMoney(amountOf(i));
                    report(i);
                }
            },
            steps));
        const int reported = static_cast<int>(steps.size());
        ASSERT_EQ(sql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});

        ProfileStore store(file);
        ASSERT_TRUE(errorLines().empty());
        const long long point = store.getInt(profile::kPoint), total = store.getInt(profile::kTotalScore);
        const long long progress = store.getInt(profile::kDiamondProgress);
        const long long diamonds = store.getInt(profile::kDiamonds);
        ASSERT_EQ(point, total) << "money and score were credited apart";
        ASSERT_EQ(total - progress, 1000000LL * diamonds) << "progress or diamonds were credited apart";
        ASSERT_GE(progress, 0);
        ASSERT_LT(progress, 1000000);
        long long done = 0;
        for (int n = 0; n < reported; ++n) done += scoreOf(n);
        const long long gained = total - score;
        ASSERT_TRUE(gained == done || gained == done + scoreOf(reported))
            << "gained " << gained << " after " << reported << " reported credits worth " << done;
        score = total;
    }
}

}  // namespace
}  // namespace zv
