#include "round/Question.h"

#include <charconv>
#include <stdexcept>

#include "platform/Device.h"
#include "platform/Log.h"
#include "round/QuestionScreenLink.h"
#include "shell/Localisation.h"

namespace zv {
namespace {

struct WarmUp {
    const char* question;
    std::array<const char*, 4> answers;
    int correct;  // 1 to 4
};

// The first question a player ever gets, by language and (for English) the device's language.
constexpr WarmUp kTurkishWarmUp{"Türkiye'nin başkenti neresidir?",
                                {"Malatya", "Kocaeli", "Ankara", "İstanbul"}, 3};

WarmUp englishWarmUp(SystemLanguage lang) {
    auto capitalOf = [](const char* question, const char* capital) {
        return WarmUp{question, {capital, "Cape Town", "Washington", "London"}, 1};
    };
    switch (lang) {
    case SystemLanguage::Afrikaans:
        return {"What is the capital city of South Africa?",
                {"Cape Town", "London", "Washington", "Paris"}, 1};
    case SystemLanguage::English:
        return {"What is the capital city of England?",
                {"London", "Cape Town", "Washington", "Paris"}, 1};
    case SystemLanguage::French: return capitalOf("What is the capital city of France?", "Paris");
    case SystemLanguage::German: return capitalOf("What is the capital city of Germany?", "Berlin");
    case SystemLanguage::Italian: return capitalOf("What is the capital city of Italy?", "Rome");
    case SystemLanguage::Indonesian:  // Jakarta in its Turkish spelling, as the question has always shown it
        return capitalOf("What is the capital city of Indonesia?", "Cakarta");
    case SystemLanguage::Spanish: return capitalOf("What is the capital city of Spain?", "Madrid");
    default:
        return {"What is the capital city of USA?",
                {"Washington", "Cape Town", "London", "Paris"}, 1};
    }
}

const char* tableOf(bool english) { return english ? "questions_eng" : "questions"; }
// The English table spells its band column "diffuculty_level"; every bank is built with that
// name, so the misspelling stays.
const char* bandColumnOf(bool english) { return english ? "diffuculty_level" : "difficulty_level"; }

std::string fileError(const std::string& what, const std::string& sql) {
    return std::string(Question::kDatabaseFile) + ": " + what + " in \"" + sql + "\"";
}

// The text of a column of a drawn row; a missing column or a NULL fails the draw.
std::string columnText(const DbRow& row, const char* column, const std::string& sql) {
    auto it = row.find(column);
    if (it == row.end()) throw DatabaseError(fileError(std::string("no column \"") + column + "\"", sql));
    auto text = dbText(it->second);
    if (!text) throw DatabaseError(fileError(std::string("column \"") + column + "\" is NULL", sql));
    return *text;
}

int columnInt(const DbRow& row, const char* column, const std::string& sql) {
    std::string text = columnText(row, column, sql);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw DatabaseError(fileError(std::string("column \"") + column + "\" is not an integer: \"" +
                                          text + "\"", sql));
    return value;
}

std::shared_ptr<SqliteDB> openHandle() { return std::make_shared<SqliteDB>(Question::kDatabaseFile); }

}  // namespace

std::string Question::drawQuery(int band, bool english) {
    return std::string("SELECT * FROM `") + tableOf(english) + "` WHERE `" + bandColumnOf(english) +
           "`='" + std::to_string(band) + "' AND used_quest = '0' ORDER BY RANDOM() LIMIT 1;";
}

std::string Question::markUsedStatement(bool english, int id) {
    return std::string("UPDATE `") + tableOf(english) + "` SET `used_quest`='1' where id = '" +
           std::to_string(id) + "'";
}

std::string Question::clearUsedStatement(int band, bool english) {
    return std::string("UPDATE `") + tableOf(english) + "` SET `used_quest`='0' WHERE `" +
           bandColumnOf(english) + "`='" + std::to_string(band) + "'";
}

void Question::SetFinalAnswer(int answerNumber) {
    finalAnswer = (answerNumber >= 1 && answerNumber <= 4) ? answerNumber : 1;
}

void Question::fillWarmUp(bool english) {
    const WarmUp w = english ? englishWarmUp(Device::systemLanguage()) : kTurkishWarmUp;
    question = w.question;
    for (size_t i = 0; i < 4; ++i) answers[i] = w.answers[i];
    _correctAnswer = w.correct;
    correctAnswerText = answers[static_cast<size_t>(w.correct - 1)];
    synopsis.clear();
}

std::optional<DbRow> Question::drawRow(const std::string& query) {
    db = openHandle();
    if (!db->usable()) throw DatabaseError(fileError("database unusable (" + db->problem() + ")", query));
    auto table = db->query(query);
    if (!table) throw DatabaseError(fileError("database unusable, no result", query));
    if (table->empty()) return std::nullopt;
    return std::move(table->front());
}

void Question::GetQuestion() {
    db = openHandle();
    const bool english = shell::english();

    if (part == kWarmUpBand) {
        fillWarmUp(english);
        showQuestionOnGameScreen(question, answers);
        return;
    }
    if (part < 1 || part > 3)
        throw std::invalid_argument(std::string(kDatabaseFile) + ": no question band " +
                                    std::to_string(part) + " (bands are 1 to 3, 4 the warm-up)");

    const std::string query = drawQuery(part, english);
    std::optional<DbRow> row = drawRow(query);
    if (!row) {
        // Every question of the band was drawn on this installation: start the band over
        // rather than leave the run without a question.
        Log::info(std::string(kDatabaseFile) + ": band " + std::to_string(part) + " of `" +
                  tableOf(english) + "` has no unused question left; its used marks are cleared");
        db = openHandle();
        db->execute(clearUsedStatement(part, english));
        row = drawRow(query);
        if (!row) throw DatabaseError(fileError("no question in band " + std::to_string(part), query));
    }

    const int id = columnInt(*row, "id", query);
    std::string text = columnText(*row, "question", query);
    std::array<std::string, 4> drawn;
    for (size_t i = 0; i < 4; ++i) drawn[i] = columnText(*row, ("answer" + std::to_string(i + 1)).c_str(), query);
    const int k = columnInt(*row, "correct_answer", query);
    if (k < 0 || k > 3)
        throw DatabaseError(fileError("correct_answer " + std::to_string(k) + " is not 0 to 3", query));
    std::string drawnSynopsis = columnText(*row, "synopsis", query);

    question = std::move(text);
    answers = std::move(drawn);
    _correctAnswer = k + 1;
    correctAnswerText = answers[static_cast<size_t>(k)];
    synopsis = std::move(drawnSynopsis);

    // A good question is shown even when its mark cannot be written (the file locked for too
    // long, a full disk, a read-only file or folder): it may then come again in a later run.
    const std::string mark = markUsedStatement(english, id);
    db = openHandle();
    try {
        if (!db->usable()) throw DatabaseError(fileError("database unusable (" + db->problem() + ")", mark));
        db->execute(mark);
    } catch (const DatabaseError& e) {
        Log::error(std::string(kDatabaseFile) + ": question " + std::to_string(id) + " of `" + tableOf(english) +
                   "` is shown but could not be marked used in " + db->file().string() + ": " + e.what());
    }

    showQuestionOnGameScreen(question, answers);
}

int Question::Count() {
    static const std::string kCount = "SELECT COUNT(*) AS `count` FROM `questions`";
    if (!db) db = openHandle();
    auto table = db->query(kCount);
    if (!table) throw DatabaseError(fileError("database unusable, no result", kCount));
    if (table->empty()) throw DatabaseError(fileError("no row", kCount));
    return columnInt(table->front(), "count", kCount);
}

}  // namespace zv
