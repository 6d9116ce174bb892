// The question bank: the writable copy of questions.bytes, the draw and its used marks, the
// warm-up question and the failures a draw raises.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/Request.h"
#include "round/Question.h"
#include "round/SqliteDB.h"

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
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("zv_qbank_" + std::to_string(rd()) + std::to_string(rd()));
        Paths::setDataDir(root_ / "data");
        fs::create_directories(root_ / "assets");
        Paths::setAssetsDir(root_ / "assets");
        openProfile(root_ / "data" / "profile.db");
        Device::setLanguageCode("en");
        Log::setEcho(false);
        Log::drain();
    }
    void TearDown() override {
        closeProfile();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path packaged() const { return root_ / "assets" / "questions.bytes"; }
    fs::path writable() const { return root_ / "data" / "questions.bytes"; }
    void setLanguage(int flag) { Prefs().setInt("lang_tr_0_eng_1", flag); }

    Question draw(int band) {
        Question q;
        q.part = band;
        q.GetQuestion();
        return q;
    }

    fs::path root_;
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
        {0, "af", "Türkiye'nin başkenti neresidir?", {"Malatya", "Kocaeli", "Ankara", "Istanbul"}, 3},
        {0, "en", "Türkiye'nin başkenti neresidir?", {"Malatya", "Kocaeli", "Ankara", "Istanbul"}, 3},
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

TEST(Request, ReadsFileUrlsAndRefusesOtherSchemes) {
    fs::path dir = fs::temp_directory_path() / ("zv request test " + std::to_string(::getpid()));
    fs::create_directories(dir);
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
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
