// The question bank: the writable copy of questions.bytes, the draw and its used marks, the
// warm-up question and the failures a draw raises.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "platform/Request.h"
#include "round/Question.h"
#include "round/SqliteDB.h"
#include "services/PlayerProfile.h"
#include "SyncCountingVfs.h"
#include "TempDir.h"

namespace zv {
namespace {
namespace fs = std::filesystem;

struct Row {
    int id;
    std::string question;
    std::array<std::string, 4> answers;
    int correct;  // 0-based, as stored
    int band;
    int used = 0;
    std::string synopsis = "Because.";
};

// Runs SQL on a database file outside the wrapper, so the fixtures do not depend on it.
void sql(const fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg << " in " << text;
}

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A questions database with the game's two tables. The English band column is the game's
// `diffuculty_level` unless a test asks for another name.
void makeBank(const fs::path& file, const std::vector<Row>& turkish, const std::vector<Row>& english,
              const std::string& englishBandColumn = "diffuculty_level") {
    std::string text;
    auto table = [&](const std::string& name, const std::string& bandColumn, const std::vector<Row>& rows) {
        text += "CREATE TABLE " + name + " (id INTEGER, question TEXT, answer1 TEXT, answer2 TEXT, "
                "answer3 TEXT, answer4 TEXT, correct_answer INTEGER, synopsis TEXT, " + bandColumn +
                " INTEGER, used_quest INTEGER);";
        for (const Row& r : rows)
            text += "INSERT INTO " + name + " VALUES (" + std::to_string(r.id) + "," + quote(r.question) + "," +
                    quote(r.answers[0]) + "," + quote(r.answers[1]) + "," + quote(r.answers[2]) + "," +
                    quote(r.answers[3]) + "," + std::to_string(r.correct) + "," + quote(r.synopsis) + "," +
                    std::to_string(r.band) + "," + std::to_string(r.used) + ");";
    };
    table("questions", "difficulty_level", turkish);
    table("questions_eng", englishBandColumn, english);
    sql(file, text);
}

Row row(int id, int band, int used = 0) {
    return {id, "Soru " + std::to_string(id) + "?", {"A" + std::to_string(id), "B", "C", "D"}, 0, band, used};
}

// id -> used_quest of a table.
std::map<int, int> usedMarks(const fs::path& file, const std::string& table) {
    std::map<int, int> marks;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT id, used_quest FROM " + table).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) marks[sqlite3_column_int(st, 0)] = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return marks;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool logHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

class QuestionBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The draws that drop root rights must reach into the folder, which mkdtemp makes 0700.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        Paths::setDataDir(root_ / "data");
        fs::create_directories(root_ / "assets");
        Paths::setAssetsDir(root_ / "assets");
        openProfile(root_ / "data" / "profile.db");
        Device::setLanguageCode("en");
        Log::setEcho(false);
        Log::drain();
    }
    void TearDown() override { closeProfile(); }
    fs::path packaged() const { return root_ / "assets" / "questions.bytes"; }
    fs::path writable() const { return root_ / "data" / "questions.bytes"; }
    void setLanguage(int flag) { Prefs().setInt(profile::kLanguage, flag); }

    Question draw(int band) {
        Question q;
        q.part = band;
        q.GetQuestion();
        return q;
    }

    test::TempDir rootDir_{"zv-qbank"};
    fs::path root_ = rootDir_.path();
};

TEST_F(QuestionBankTest, FreshInstallCopiesTheBankAndDrawnQuestionsStayDrawnAfterARestart) {
    makeBank(packaged(), {row(1, 1), row(2, 1), row(3, 1), row(4, 2)}, {});
    setLanguage(0);
    ASSERT_FALSE(fs::exists(writable()));

    std::set<std::string> drawn{draw(1).question};
    EXPECT_TRUE(fs::exists(writable()));
    EXPECT_EQ(usedMarks(packaged(), "questions"), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));

    // A restart: the profile is reopened and new records draw from the same files.
    closeProfile();
    openProfile(root_ / "data" / "profile.db");
    drawn.insert(draw(1).question);
    drawn.insert(draw(1).question);
    EXPECT_EQ(drawn, (std::set<std::string>{"Soru 1?", "Soru 2?", "Soru 3?"}));
    EXPECT_EQ(usedMarks(writable(), "questions"), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 0}}));
}

TEST_F(QuestionBankTest, DrawFillsTheRecordFromTheRowAndJudgesThePick) {
    Row r{7, "Hangi gezegen kızıldır?", {"Venüs", "Jüpiter", "Mars", "Satürn"}, 2, 2, 0, "Demir oksit."};
    makeBank(packaged(), {r}, {});
    setLanguage(0);

    Question q = draw(2);
    EXPECT_EQ(q.question, r.question);
    EXPECT_EQ(q.answers, r.answers);
    EXPECT_EQ(q.CorrectAnswer(), 3);
    EXPECT_EQ(q.correctAnswerText, "Mars");
    EXPECT_EQ(q.synopsis, "Demir oksit.");
    EXPECT_EQ(usedMarks(writable(), "questions").at(7), 1);

    q.SetFinalAnswer(3);
    EXPECT_TRUE(q.IsAnswerCorrect());
    q.SetFinalAnswer(2);
    EXPECT_FALSE(q.IsAnswerCorrect());
}

TEST(QuestionRecord, SetFinalAnswerOutsideOneToFourRecordsA) {
    struct Case { int pick; int recorded; };
    for (Case c : {Case{0, 1}, Case{5, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}, Case{2, 2}}) {
        Question q;
        q.SetFinalAnswer(c.pick);
        EXPECT_EQ(q.finalAnswer, c.recorded) << "pick " << c.pick;
    }
}

TEST(QuestionRecord, NewRecordIsEmpty) {
    Question q;
    EXPECT_EQ(q.part, 0);
    EXPECT_EQ(q.CorrectAnswer(), 0);
    EXPECT_EQ(q.answers, (std::array<std::string, 4>{}));
    EXPECT_EQ(q.answerAnimation, (std::array<Animator*, 4>{}));
    EXPECT_EQ(q.db, nullptr);
}

TEST_F(QuestionBankTest, EnglishDrawsNeedTheColumnDiffucultyLevel) {
    // The English table spelt the usual way: the game's English query cannot run on it.
    makeBank(packaged(), {row(1, 1)}, {row(1, 1)}, "difficulty_level");

    setLanguage(1);
    Question english;
    english.part = 1;
    try {
        english.GetQuestion();
        FAIL() << "the English draw should fail";
    } catch (const DatabaseError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("questions.bytes"), std::string::npos) << what;
        EXPECT_NE(what.find("no such column: diffuculty_level"), std::string::npos) << what;
        EXPECT_NE(what.find(Question::drawQuery(1, true)), std::string::npos) << what;
    }
    EXPECT_TRUE(english.question.empty());

    setLanguage(0);
    EXPECT_EQ(draw(1).question, "Soru 1?");
}

TEST_F(QuestionBankTest, WarmUpQuestionByLanguageFlagAndSystemLanguage) {
    makeBank(packaged(), {row(1, 1)}, {row(1, 1)});
    const std::string before = readBytes(packaged());
    struct Case {
        int flag;
        const char* system;
        const char* question;
        std::array<const char*, 4> answers;
        int correct;
    };
    const std::array<const char*, 4> capitalRest{"", "Cape Town", "Washington", "London"};
    auto capital = [&](const char* code, const char* country, const char* city) {
        std::array<const char*, 4> a = capitalRest;
        a[0] = city;
        return Case{1, code, country, a, 1};
    };
    const std::vector<Case> cases{
        {0, "af", "Türkiye'nin başkenti neresidir?", {"Malatya", "Kocaeli", "Ankara", "İstanbul"}, 3},
        {0, "en", "Türkiye'nin başkenti neresidir?", {"Malatya", "Kocaeli", "Ankara", "İstanbul"}, 3},
        {1, "af_ZA", "What is the capital city of South Africa?", {"Cape Town", "London", "Washington", "Paris"}, 1},
        {1, "en_GB.UTF-8", "What is the capital city of England?", {"London", "Cape Town", "Washington", "Paris"}, 1},
        capital("fr", "What is the capital city of France?", "Paris"),
        capital("de", "What is the capital city of Germany?", "Berlin"),
        capital("it", "What is the capital city of Italy?", "Rome"),
        capital("id", "What is the capital city of Indonesia?", "Cakarta"),
        capital("es", "What is the capital city of Spain?", "Madrid"),
        {1, "ja", "What is the capital city of USA?", {"Washington", "Cape Town", "London", "Paris"}, 1},
        {1, "tr", "What is the capital city of USA?", {"Washington", "Cape Town", "London", "Paris"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flag ") + std::to_string(c.flag) + ", system " + c.system);
        setLanguage(c.flag);
        Device::setLanguageCode(c.system);
        Question q = draw(Question::kWarmUpBand);
        EXPECT_EQ(q.question, c.question);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(q.answers[i], c.answers[i]);
        EXPECT_EQ(q.CorrectAnswer(), c.correct);
        EXPECT_EQ(q.correctAnswerText, c.answers[static_cast<size_t>(c.correct - 1)]);
        EXPECT_EQ(q.synopsis, "");
    }
    EXPECT_EQ(readBytes(writable()), before) << "the warm-up question must not write to the database";
    EXPECT_EQ(readBytes(packaged()), before);
}

TEST_F(QuestionBankTest, ExhaustedBandClearsOnlyItsOwnMarksAndDrawsAgain) {
    // Every Turkish band-1 question was drawn in an earlier run; the other bands and the
    // English table hold marks that must stay.
    makeBank(packaged(), {row(1, 1, 1), row(2, 1, 1), row(3, 2, 1), row(4, 2, 0)},
             {row(1, 1, 1), row(2, 1, 0)});
    setLanguage(0);

    Question q = draw(1);
    EXPECT_TRUE(q.question == "Soru 1?" || q.question == "Soru 2?") << q.question;
    auto log = Log::drain();
    int clearedLines = 0;
    for (const auto& l : log) clearedLines += l.find("used marks are cleared") != std::string::npos;
    EXPECT_EQ(clearedLines, 1);

    auto turkish = usedMarks(writable(), "questions");
    EXPECT_EQ(turkish[1] + turkish[2], 1) << "one band-1 question drawn after the refill";
    EXPECT_EQ(turkish[3], 1);
    EXPECT_EQ(turkish[4], 0);
    EXPECT_EQ(usedMarks(writable(), "questions_eng"), (std::map<int, int>{{1, 1}, {2, 0}}));

    // With unused questions left no marks are cleared.
    draw(1);
    EXPECT_FALSE(logHas(Log::drain(), "used marks are cleared"));
    EXPECT_EQ(usedMarks(writable(), "questions"), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 0}}));
}

TEST_F(QuestionBankTest, EmptyBandFailsNamingTheQuery) {
    makeBank(packaged(), {row(1, 1)}, {});
    setLanguage(0);
    Question q;
    q.part = 3;
    try {
        q.GetQuestion();
        FAIL() << "a band without questions cannot give one";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(Question::drawQuery(3, false)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(q.question.empty());
}

TEST_F(QuestionBankTest, BadRowFailsTheDrawBeforeAnythingIsFilledOrMarked) {
    struct Case {
        const char* name;
        const char* change;
    };
    const std::vector<Case> cases{
        {"correct_answer above 3", "UPDATE questions SET correct_answer = 4"},
        {"correct_answer below 0", "UPDATE questions SET correct_answer = -1"},
        {"correct_answer not a number", "UPDATE questions SET correct_answer = 'two'"},
        {"id not a number", "UPDATE questions SET id = 'x1'"},
        {"NULL answer", "UPDATE questions SET answer2 = NULL"},
        {"missing synopsis column", "ALTER TABLE questions DROP COLUMN synopsis"},
    };
    setLanguage(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(packaged());
        fs::remove(writable());
        makeBank(packaged(), {row(1, 1)}, {});
        sql(packaged(), c.change);
        Question q;
        q.part = 1;
        try {
            q.GetQuestion();
            ADD_FAILURE() << "the draw should fail";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("questions.bytes"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(q.question.empty());
        EXPECT_EQ(q.CorrectAnswer(), 0);
        for (auto [id, used] : usedMarks(writable(), "questions")) EXPECT_EQ(used, 0) << "id " << id;
    }
}

TEST_F(QuestionBankTest, CountCountsTheTurkishTable) {
    makeBank(packaged(), {row(1, 1), row(2, 2), row(3, 3)}, {row(1, 1), row(2, 1), row(3, 1), row(4, 1), row(5, 1)});
    setLanguage(1);
    Question q = draw(1);
    EXPECT_EQ(q.Count(), 3);
}

int usedCount(const fs::path& file, const std::string& table = "questions") {
    int used = 0;
    for (auto [id, u] : usedMarks(file, table)) used += u;
    return used;
}

int linesWith(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

TEST_F(QuestionBankTest, PackageReplacesTheCopyOnlyWhenItHoldsOtherQuestions) {
    makeBank(packaged(), {row(1, 1), row(2, 1)}, {});
    setLanguage(0);
    draw(1);
    const auto copyTime = fs::last_write_time(writable());

    // The same package written again, later or earlier (an update that rewrote it): the copy
    // and its mark stay.
    for (auto shift : {std::chrono::hours(1), -std::chrono::hours(1), std::chrono::hours(24 * 400)}) {
        fs::last_write_time(packaged(), copyTime + shift);
        SqliteDB kept(Question::kDatabaseFile);
        EXPECT_TRUE(kept.usable());
        EXPECT_FALSE(kept.copied());
        EXPECT_EQ(usedCount(writable()), 1) << "the mark of the draw is kept";
    }

    // A package with other questions replaces it.
    fs::remove(packaged());
    makeBank(packaged(), {row(1, 1), row(2, 1), row(3, 1)}, {});
    fs::last_write_time(packaged(), copyTime + std::chrono::hours(2));
    SqliteDB replaced(Question::kDatabaseFile);
    EXPECT_TRUE(replaced.copied());
    EXPECT_EQ(usedMarks(writable(), "questions"), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_FALSE(SqliteDB(Question::kDatabaseFile).copied());
}

// A device clock behind the package's time makes every copy look older than the package; the
// copy is still made once, and every draw's mark stays.
TEST_F(QuestionBankTest, ClockBehindThePackageCopiesOnceAndKeepsEveryMark) {
    std::vector<Row> rows;
    for (int id = 1; id <= 12; ++id) rows.push_back(row(id, 1));
    makeBank(packaged(), rows, {});
    fs::last_write_time(packaged(), fs::file_time_type::clock::now() + std::chrono::hours(24 * 30));
    setLanguage(0);

    std::set<std::string> drawn;
    for (int i = 0; i < 8; ++i) drawn.insert(draw(1).question);
    EXPECT_EQ(linesWith(Log::drain(), "made from the packaged copy"), 1);
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(usedCount(writable()), 8);
}

// A copy made before copies recorded their package is judged by the times once, as before;
// after that its record decides.
TEST_F(QuestionBankTest, CopyWithoutASourceRecordIsJudgedByItsTimeOnce) {
    makeBank(packaged(), {row(1, 1), row(2, 1)}, {});
    setLanguage(0);
    draw(1);
    const fs::path record = writable().string() + ".source";
    ASSERT_TRUE(fs::exists(record));
    const auto copyTime = fs::last_write_time(writable());

    fs::remove(record);
    fs::last_write_time(packaged(), copyTime - std::chrono::hours(1));
    EXPECT_FALSE(SqliteDB(Question::kDatabaseFile).copied());
    EXPECT_TRUE(fs::exists(record)) << "the copy is now recorded as made from this package";
    fs::last_write_time(packaged(), copyTime + std::chrono::hours(1));
    EXPECT_FALSE(SqliteDB(Question::kDatabaseFile).copied()) << "same bytes, so the record keeps the copy";
    EXPECT_EQ(usedCount(writable()), 1);

    fs::remove(record);
    EXPECT_TRUE(SqliteDB(Question::kDatabaseFile).copied()) << "no record and a later package: copied";
    EXPECT_EQ(usedCount(writable()), 0);
}

TEST_F(QuestionBankTest, PackagedUrlIsCopiedOnlyWhenTheWritableCopyIsMissing) {
    makeBank(packaged(), {row(1, 1), row(2, 1)}, {});
    Paths::setAssetsDir("file://" + (root_ / "assets").string());
    setLanguage(0);

    EXPECT_TRUE(SqliteDB(Question::kDatabaseFile).copied());
    EXPECT_EQ(readBytes(writable()), readBytes(packaged()));
    draw(1);

    // A URL has no time to compare: even a newer packaged file leaves the marks alone.
    fs::last_write_time(packaged(), fs::last_write_time(writable()) + std::chrono::hours(1));
    SqliteDB again(Question::kDatabaseFile);
    EXPECT_TRUE(again.usable());
    EXPECT_FALSE(again.copied());
    auto marks = usedMarks(writable(), "questions");
    EXPECT_EQ(marks[1] + marks[2], 1) << "the mark of the draw is kept";
}

TEST_F(QuestionBankTest, MissingPackagedCopyMakesAnUnusableHandle) {
    struct Case {
        const char* name;
        bool url;
    };
    setLanguage(0);
    for (Case c : {Case{"plain folder", false}, Case{"file URL", true}}) {
        SCOPED_TRACE(c.name);
        Paths::setAssetsDir(c.url ? fs::path("file://" + (root_ / "nowhere").string()) : root_ / "nowhere");
        Log::drain();
        SqliteDB db(Question::kDatabaseFile);
        EXPECT_FALSE(db.usable());
        EXPECT_TRUE(logHas(Log::drain(), "questions.bytes"));

        EXPECT_EQ(db.query("SELECT 1"), std::nullopt);
        EXPECT_TRUE(logHas(Log::drain(), "SELECT 1"));
        db.execute("CREATE TABLE t (x)");
        EXPECT_TRUE(logHas(Log::drain(), "CREATE TABLE t (x)"));
        EXPECT_FALSE(fs::exists(writable()));

        Question q;
        q.part = 1;
        EXPECT_THROW(q.GetQuestion(), DatabaseError);
        EXPECT_TRUE(q.question.empty());
    }
}

TEST_F(QuestionBankTest, QueryMapsEachColumnToItsValueKind) {
    makeBank(packaged(), {}, {});
    SqliteDB db(Question::kDatabaseFile);
    auto table = db.query("SELECT 7 AS i, 2.5 AS r, 'metin' AS t, x'00ff' AS b, NULL AS n UNION ALL "
                          "SELECT 8, 0.0, '', x'', NULL");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    const DbRow& first = table->front();
    EXPECT_EQ(first.at("i"), DbValue(std::int32_t{7}));
    EXPECT_EQ(first.at("r"), DbValue(2.5));
    EXPECT_EQ(first.at("t"), DbValue(std::string("metin")));
    EXPECT_EQ(first.at("b"), DbValue(DbBytes{0x00, 0xff}));
    EXPECT_EQ(first.at("n"), DbValue(std::monostate{}));
    EXPECT_EQ(table->back().at("i"), DbValue(std::int32_t{8}));
}

TEST_F(QuestionBankTest, FailedStatementNamesTheFileAndTheStatement) {
    makeBank(packaged(), {}, {});
    SqliteDB db(Question::kDatabaseFile);
    for (const std::string bad : {"SELECT * FROM missing_table", "UPDATE questions SET nope = 1"}) {
        try {
            if (bad.rfind("SELECT", 0) == 0)
                db.query(bad);
            else
                db.execute(bad);
            ADD_FAILURE() << bad << " should fail";
        } catch (const DatabaseError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("questions.bytes"), std::string::npos) << what;
            EXPECT_NE(what.find(bad), std::string::npos) << what;
        }
    }
}

// ---- Damaged, locked and read-only data folders ----

// What a draw gave the player: a question, or the error that the round is told.
struct Outcome {
    bool drawn = false;
    std::string question;
    std::string error;
    std::vector<std::string> log;
};

Outcome tryDraw() {
    Log::drain();
    Outcome o;
    try {
        Question q;
        q.part = 1;
        q.GetQuestion();
        o.drawn = true;
        o.question = q.question;
    } catch (const DatabaseError& e) {
        o.error = e.what();
    }
    o.log = Log::drain();
    return o;
}

// The same draw in a child process without root's rights, which ignore file modes; the outcome
// comes back over a pipe one field a line.
Outcome tryDrawWithoutRoot() {
    int fds[2];
    if (pipe(fds) != 0) return {false, "", "pipe failed", {}};
    pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Outcome o = tryDraw();
        std::string text = o.drawn ? "Q" + o.question + "\n" : "E" + o.error + "\n";
        for (const auto& l : o.log) text += "L" + l + "\n";
        if (::write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(11);
        _exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.error = "the child failed (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                  "; 10: cannot drop root's rights)";
        return o;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line[0] == 'Q') o.drawn = true, o.question = line.substr(1);
        if (line[0] == 'E') o.error = line.substr(1);
        if (line[0] == 'L') o.log.push_back(line.substr(1));
    }
    return o;
}

// Another process holding a lock on FILE: "EXCLUSIVE" keeps every other connection out,
// "IMMEDIATE" (a write lock) lets others read but not write. The lock is taken before this
// returns and released after HOLD, or when the holder is stopped.
class LockHolder {
public:
    LockHolder(const fs::path& file, const char* kind, std::chrono::milliseconds hold) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
            std::string begin = std::string("BEGIN ") + kind;
            if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
            // A read under an exclusive transaction takes the lock at once.
            if (sqlite3_exec(db, "SELECT COUNT(*) FROM questions", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            if (std::string(kind) == "EXCLUSIVE" && sqlite3_exec(db, "UPDATE questions SET synopsis = synopsis",
                                                                 nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(4);
            char ok = 'L';
            if (::write(fds[1], &ok, 1) != 1) _exit(5);
            std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        ::close(fds[1]);
        char got = 0;
        locked_ = ::read(fds[0], &got, 1) == 1 && got == 'L';
        ::close(fds[0]);
    }
    ~LockHolder() { stop(); }
    bool locked() const { return locked_; }
    // Waits for the holder to release its lock and end (SIGTERM first when it holds for long).
    void stop(bool now = false) {
        if (pid_ <= 0) return;
        if (now) ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

std::vector<fs::path> filesEndingWith(const fs::path& dir, const std::string& tail) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().size() >= tail.size() &&
            e.path().filename().string().compare(e.path().filename().string().size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(e.path());
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The damaged copies moved aside (not the journals and logs that went with them).
std::vector<fs::path> asideCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("questions.bytes.damaged-", 0) == 0 && !endsWith(name, "-wal") && !endsWith(name, "-shm") &&
            !endsWith(name, "-journal"))
            out.push_back(e.path());
    }
    return out;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A bank of a few dozen band-1 questions with synopses long enough to fill several pages, so
// that cutting it short leaves a file that looks like a database but is not whole.
void makeSizedBank(const fs::path& file) {
    std::vector<Row> rows;
    for (int id = 1; id <= 40; ++id) {
        Row r = row(id, 1);
        r.synopsis = std::string(700, static_cast<char>('a' + id % 26));
        rows.push_back(r);
    }
    makeBank(file, rows, {});
}

// What a data folder is made to hold before the draw; the folder is empty and the packaged bank
// is good.
struct FolderCase {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& copy, const fs::path& packaged)> prepare;
    bool withoutRoot = false;  // the draw runs where file modes count
    // What the player gets: a question, or an error holding these words.
    bool drawn;
    std::vector<std::string> errorHas;
    // What is left: the drawn question marked used in the copy, the damaged copy moved aside
    // (holding the bytes it had), or left in place as it was.
    bool marked = false;
    bool movedAside = false;
    bool leftInPlace = false;
    std::vector<std::string> logHas = {};
    // The log beside the damaged copy went aside with it, holding these bytes (its index, the
    // -shm file, is SQLite's to rebuild).
    std::string logMovedAlong = {};
};

// Checks one case of the data-folder table; DIR is a fresh data folder.
void expectFolderCase(const FolderCase& c, const fs::path& dir, const fs::path& packaged,
                      const std::function<Outcome()>& drawIt) {
    SCOPED_TRACE(c.name);
    const fs::path copy = dir / "questions.bytes";
    c.prepare(dir, copy, packaged);
    const std::string before = fs::exists(copy) ? readBytes(copy) : std::string();
    Outcome o = drawIt();

    EXPECT_EQ(o.drawn, c.drawn) << "error: " << o.error;
    if (c.drawn) {
        EXPECT_FALSE(o.question.empty());
    }
    for (const auto& words : c.errorHas) EXPECT_NE(o.error.find(words), std::string::npos) << o.error;
    if (!c.drawn) {
        EXPECT_NE(o.error.find("questions.bytes"), std::string::npos) << o.error;
    }
    for (const auto& words : c.logHas) EXPECT_TRUE(logHas(o.log, words)) << "no log line with \"" << words << "\"";

    fs::permissions(dir, fs::perms::all);
    if (fs::exists(copy)) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(filesEndingWith(dir, ".part").empty()) << "a partial copy is left";
    auto aside = asideCopies(dir);
    if (c.movedAside) {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), before) << "the damaged copy is kept as it was";
        EXPECT_EQ(linesWith(o.log, "moved aside"), 1);
        if (!c.logMovedAlong.empty()) {
            EXPECT_EQ(readBytes(aside[0].string() + "-wal"), c.logMovedAlong);
        }
    } else {
        EXPECT_TRUE(aside.empty());
    }
    if (c.leftInPlace) {
        EXPECT_EQ(readBytes(copy), before);
    }
    if (c.drawn) {
        EXPECT_EQ(usedCount(copy), c.marked ? 1 : 0);
        if (!c.marked) {
            EXPECT_TRUE(logHas(o.log, "is shown but could not be marked used in " + copy.string()));
        }
    }
}

TEST_F(QuestionBankTest, DamagedLockedAndReadOnlyDataFoldersGiveAQuestionOrAClearError) {
    makeSizedBank(packaged());
    setLanguage(0);
    const std::string good = readBytes(packaged());
    ASSERT_GT(good.size(), 8u * 4096);

    auto makeCopy = [](const fs::path&, const fs::path&, const fs::path&) { SqliteDB made(Question::kDatabaseFile); };
    auto garbage = [] {
        std::mt19937 rng(8);
        std::string bytes(20000, '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        return bytes;
    };
    const auto readOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    std::unique_ptr<LockHolder> holder;

    const std::vector<FolderCase> cases{
        {"zero bytes", [](auto&, auto& copy, auto&) { writeBytes(copy, ""); }, false, true, {}, true, true},
        {"truncated", [&](auto&, auto& copy, auto&) { writeBytes(copy, good.substr(0, good.size() / 2)); },
         false, true, {}, true, true},
        {"garbage", [&](auto&, auto& copy, auto&) { writeBytes(copy, garbage()); }, false, true, {}, true, true},
        {"other schema", [](auto&, auto& copy, auto&) { sql(copy, "CREATE TABLE prefs (key TEXT, value)"); },
         false, true, {}, true, true},
        {"locked by another for a moment",
         [&](auto& dir, auto& copy, auto& pkg) {
             makeCopy(dir, copy, pkg);
             holder = std::make_unique<LockHolder>(copy, "EXCLUSIVE", std::chrono::milliseconds(400));
             ASSERT_TRUE(holder->locked());
         },
         false, true, {}, true},
        {"write lock held by another for longer than the wait",
         [&](auto& dir, auto& copy, auto& pkg) {
             makeCopy(dir, copy, pkg);
             holder = std::make_unique<LockHolder>(copy, "IMMEDIATE", std::chrono::seconds(20));
             ASSERT_TRUE(holder->locked());
         },
         false, true, {}, false, false, false, {"database is locked"}},
        {"read-only file",
         [&](auto& dir, auto& copy, auto& pkg) {
             makeCopy(dir, copy, pkg);
             fs::permissions(dir, fs::perms::all);
             fs::permissions(copy, readOnlyFile);
         },
         true, true, {}, false, false, true, {"readonly database"}},
        {"read-only folder, no copy yet", [&](auto& dir, auto&, auto&) { fs::permissions(dir, readOnlyFolder); },
         true, false, {"cannot write", "questions.bytes.part", "Permission denied"}},
        {"read-only folder, good copy",
         [&](auto& dir, auto& copy, auto& pkg) {
             makeCopy(dir, copy, pkg);
             fs::permissions(copy, fs::perms::all);
             fs::permissions(dir, readOnlyFolder);
         },
         true, true, {}, false, false, true},
        {"damaged, with a log and its index beside it",
         [&](auto&, auto& copy, auto&) {
             writeBytes(copy, garbage());
             writeBytes(copy.string() + "-wal", "the log of the damaged copy");
             writeBytes(copy.string() + "-shm", "the log of the damaged copy");
         },
         false, true, {}, true, true, false, {}, "the log of the damaged copy"},
        {"read-only folder, copy with a write-ahead log",
         [&](auto& dir, auto& copy, auto& pkg) {
             makeCopy(dir, copy, pkg);
             sql(copy, "PRAGMA journal_mode=WAL");
             fs::permissions(copy, fs::perms::all);
             fs::permissions(dir, readOnlyFolder);
         },
         true, true, {}, false, false, false, {"is read without its write-ahead log"}},
        {"read-only folder, damaged copy",
         [&](auto& dir, auto& copy, auto&) {
             writeBytes(copy, garbage());
             fs::permissions(copy, fs::perms::all);
             fs::permissions(dir, readOnlyFolder);
         },
         true, false, {"is not a database", "cannot be moved aside", "Permission denied"}, false, false, true},
    };
    int n = 0;
    for (const FolderCase& c : cases) {
        const fs::path dir = root_ / ("folder" + std::to_string(n++));
        Paths::setDataDir(dir);
        expectFolderCase(c, dir, packaged(), [&] { return c.withoutRoot ? tryDrawWithoutRoot() : tryDraw(); });
        if (holder) holder->stop(true);
        holder.reset();
    }
}

// The copy keeps a write-ahead log: a draw's mark is appended to it without a disk sync; the
// mark that takes the log to its limit syncs it, and the next statement copies it back into
// the file, syncs that and cuts the log. So a few hundred draws sync a handful of times, never
// twice in one draw, and the log never holds much more than its limit.
TEST_F(QuestionBankTest, DrawsSyncTheDiskOnlyWhenTheLogIsCopiedBack) {
    std::vector<Row> turkish;
    for (int id = 1; id <= 900; ++id) {
        Row r = row(id, 1 + id % 3);
        r.synopsis = std::string(300, 's');  // a dozen rows to a page, so marks touch many pages
        turkish.push_back(r);
    }
    makeBank(packaged(), turkish, {});
    setLanguage(0);
    draw(1);  // makes the copy and switches it to its log
    ASSERT_TRUE(fs::exists(writable().string() + "-wal"));

    using Syncs = test::SyncCountingVfs;
    Syncs::install();
    const int draws = 600;
    long total = 0, most = 0;
    std::uintmax_t longestLog = 0;
    for (int i = 0; i < draws; ++i) {
        Syncs::reset();
        draw(1 + i % 3);
        const long n = Syncs::ofFilesEndingWith("questions.bytes") + Syncs::ofFilesEndingWith("questions.bytes-wal");
        total += n;
        most = std::max(most, n);
        longestLog = std::max(longestLog, fs::file_size(writable().string() + "-wal"));
    }
    EXPECT_EQ(usedCount(writable()), draws + 1) << "every mark is kept";
    EXPECT_GT(total, 0) << "the log was never copied back";
    EXPECT_LE(total, draws / 20);
    EXPECT_LE(most, 1);
    EXPECT_LE(longestLog, 80u * (4096 + 24) + 32) << "the log is cut when it is copied back";
}

// The data folder on a small file system that fills up. Mounting one needs root.
TEST_F(QuestionBankTest, FullDiskLeavesNoPartialCopyAndStillShowsAQuestion) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs to fill needs root";
    makeSizedBank(packaged());
    setLanguage(0);
    const auto bankSize = fs::file_size(packaged());

    // Fills the file system of DIR up to its last byte.
    auto fill = [](const fs::path& dir) {
        int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    };
    struct FullCase {
        const char* name;
        std::uintmax_t size;
        bool copyFirst;
    };
    const std::vector<FullCase> fullCases{{"no room for the copy", bankSize / 2, false},
                                          {"full after the copy was made", bankSize * 3, true}};
    int n = 0;
    for (const FullCase& f : fullCases) {
        const fs::path dir = root_ / ("full" + std::to_string(n++));
        fs::create_directories(dir);
        std::string options = "size=" + std::to_string(f.size);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            GTEST_SKIP() << "cannot mount a tmpfs at " << dir << ": " << std::strerror(errno);
        struct Unmount {
            fs::path dir;
            ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
        } unmount{dir};
        Paths::setDataDir(dir);
        FolderCase c{f.name,
                     [&](auto& d, auto&, auto&) {
                         if (f.copyFirst) SqliteDB made(Question::kDatabaseFile);
                         fill(d);
                     },
                     false, f.copyFirst, {"cannot write", "No space left on device"}, false, false, f.copyFirst,
                     f.copyFirst ? std::vector<std::string>{"disk is full"} : std::vector<std::string>{}};
        if (f.copyFirst) c.errorHas.clear();
        expectFolderCase(c, dir, packaged(), tryDraw);
        if (!f.copyFirst) {
            // The next try fails the same way and leaves nothing either.
            Outcome again = tryDraw();
            EXPECT_FALSE(again.drawn);
            EXPECT_TRUE(filesEndingWith(dir, ".part").empty());
        }
    }
}

// A run started with a seed draws the same questions, in the same order, on a fresh data
// folder; another seed draws others.
TEST_F(QuestionBankTest, SeedReplaysTheDrawsQuestionForQuestion) {
    std::vector<Row> turkish, english;
    for (int id = 1; id <= 90; ++id) turkish.push_back(row(id, 1 + id % 3));
    for (int id = 1; id <= 90; ++id) english.push_back(row(100 + id, 1 + id % 3));
    makeBank(packaged(), turkish, english);

    auto run = [&](std::uint64_t seed, int n) {
        Paths::setDataDir(root_ / ("run" + std::to_string(n)));
        Random::seed(seed);
        std::vector<std::string> drawn;
        for (int i = 0; i < 15; ++i) {
            setLanguage(i % 4 == 3 ? 1 : 0);  // a language change mid-run draws from the other table
            drawn.push_back(draw(i < 4 ? 1 : i < 11 ? 2 : 3).question);
        }
        return drawn;
    };
    const auto first = run(20240611, 0);
    EXPECT_EQ(run(20240611, 1), first);
    EXPECT_NE(run(20240612, 2), first);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
}

TEST_F(QuestionBankTest, DamagedPackageIsNeverCopiedAndRefusedAtLaunch) {
    setLanguage(0);
    makeSizedBank(root_ / "good.bytes");
    const std::string good = readBytes(root_ / "good.bytes");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* named;
    };
    const std::vector<Case> cases{
        {"zero bytes", [](auto& f) { writeBytes(f, ""); }, "is empty"},
        {"truncated", [&](auto& f) { writeBytes(f, good.substr(0, good.size() / 2)); }, "is damaged"},
        {"garbage", [](auto& f) { writeBytes(f, std::string(9000, '\x7f')); }, "is not a database"},
        {"other schema", [](auto& f) { sql(f, "CREATE TABLE prefs (key TEXT, value)"); }, "is not a questions database"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = root_ / ("assets" + std::to_string(n)), data = root_ / ("data" + std::to_string(n++));
        fs::create_directories(assets);
        c.make(assets / "questions.bytes");
        Paths::setAssetsDir(assets);
        Paths::setDataDir(data);
        try {
            checkPackagedDatabase(Question::kDatabaseFile);
            ADD_FAILURE() << "a damaged package must be refused";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find((assets / "questions.bytes").string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // Without the launch check (or with a package damaged later) draws fail and copy nothing.
        Outcome o = tryDraw();
        EXPECT_FALSE(o.drawn);
        EXPECT_NE(o.error.find(c.named), std::string::npos) << o.error;
        EXPECT_FALSE(fs::exists(data / "questions.bytes"));

        // A damaged copy is not moved aside for a package that cannot replace it.
        writeBytes(data / "questions.bytes", "not a bank");
        EXPECT_FALSE(tryDraw().drawn);
        EXPECT_EQ(readBytes(data / "questions.bytes"), "not a bank");
        EXPECT_TRUE(asideCopies(data).empty());
    }

    // A good package passes; a missing one is left to the draws, which name it.
    Paths::setAssetsDir(root_ / "assets");
    fs::copy_file(root_ / "good.bytes", packaged());
    EXPECT_NO_THROW(checkPackagedDatabase(Question::kDatabaseFile));
    Paths::setAssetsDir(root_ / "nowhere");
    EXPECT_NO_THROW(checkPackagedDatabase(Question::kDatabaseFile));
}

// A package that passed at one launch is not read again at the next while it is the same file
// (so damage that kept its size and time would go unseen until a draw); any change to it has
// it checked again.
TEST_F(QuestionBankTest, APackageThatPassedIsCheckedAgainOnceItChanges) {
    setLanguage(0);
    makeSizedBank(root_ / "good.bytes");
    Paths::setAssetsDir(root_ / "assets");
    fs::copy_file(root_ / "good.bytes", packaged());
    EXPECT_NO_THROW(checkPackagedDatabase(Question::kDatabaseFile));
    // Overwritten in place with the same size and its old time: still the file that passed.
    const auto passedAt = fs::last_write_time(packaged());
    std::string bytes = readBytes(packaged());
    const std::string damaged = std::string(bytes.size(), '\x7f');
    {
        std::fstream f(packaged(), std::ios::in | std::ios::out | std::ios::binary);
        f.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    }
    fs::last_write_time(packaged(), passedAt);
    EXPECT_NO_THROW(checkPackagedDatabase(Question::kDatabaseFile));
    // Its time moves on: checked again, and refused.
    fs::last_write_time(packaged(), passedAt + std::chrono::seconds(1));
    EXPECT_THROW(checkPackagedDatabase(Question::kDatabaseFile), DatabaseError);
    // Good again under a new time: passes, and a damaged one after it is refused at once.
    writeBytes(packaged(), readBytes(root_ / "good.bytes"));
    EXPECT_NO_THROW(checkPackagedDatabase(Question::kDatabaseFile));
    writeBytes(packaged(), damaged.substr(0, 100));
    EXPECT_THROW(checkPackagedDatabase(Question::kDatabaseFile), DatabaseError);
}

TEST(Request, ReadsFileUrlsAndRefusesOtherSchemes) {
    test::TempDir dir("zv request test");
    std::ofstream(dir / "a b.bin", std::ios::binary) << std::string("x\0y", 3);

    auto ok = requestBlocking("file://" + (dir / "a%20b.bin").string());
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.body, std::string("x\0y", 3));

    for (std::string url : {"file://" + (dir / "missing.bin").string(), "file://" + dir.string(),
                            std::string("https://example.org/questions.bytes"), std::string("questions.bytes")}) {
        auto r = requestBlocking(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_NE(r.error.find(url), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
}

}  // namespace
}  // namespace zv
