#pragma once
// One question of a run: drawn from the questions database (or the built-in warm-up question),
// shown on the game screen, and judging the player's pick. The round controller makes a new
// record for every question; the lifelines read its correct answer.
#include <array>
#include <memory>
#include <string>

#include "round/SqliteDB.h"

namespace zv {

class Animator;

class Question {
public:
    // The database file, in the data folder (writable copy) and the asset folder (packaged).
    static constexpr const char* kDatabaseFile = "questions.bytes";
    // Band of the built-in warm-up question, which is never drawn from the database.
    static constexpr int kWarmUpBand = 4;

    int part = 0;                              // band to draw: 1 to 3, or 4 for the warm-up
    std::string question;                      // question text
    std::array<std::string, 4> answers;        // A, B, C, D
    int finalAnswer = 0;                       // the player's pick, 1 to 4
    int _correctAnswer = 0;                    // 1 to 4; read through CorrectAnswer()
    std::string correctAnswerText;
    std::string synopsis;                      // empty for the warm-up question
    std::array<Animator*, 4> answerAnimation{};  // unused slots
    std::shared_ptr<SqliteDB> db;              // handle of the last statement run

    Question() = default;

    // Draws a question of band `part` in the player's language, marks it used for good and shows
    // it on the game screen. A band whose questions were all drawn starts over (its used marks
    // are cleared). A mark that cannot be written is logged, naming the file and the reason, and
    // the question is shown all the same. Throws DatabaseError, naming the file, the reason and
    // the query, when nothing can be drawn (std::invalid_argument for a band outside 1 to 4);
    // the record is then not filled and nothing is shown.
    void GetQuestion();

    // Records the pick: 1 to 4, anything else counts as 1 (A).
    void SetFinalAnswer(int answerNumber);
    bool IsAnswerCorrect() const { return finalAnswer == _correctAnswer; }
    int CorrectAnswer() const { return _correctAnswer; }

    // Number of rows in the Turkish table, through the handle of the last draw.
    int Count();

    // The exact texts the draw runs for a band (1 to 3) and language (table), public so that
    // tests and benchmarks run what the game runs.
    static std::string drawQuery(int band, bool english);
    static std::string markUsedStatement(bool english, int id);
    static std::string clearUsedStatement(int band, bool english);

private:
    void fillWarmUp(bool english);
    // Runs the draw query on a fresh handle; nothing when the band has no unused question.
    std::optional<DbRow> drawRow(const std::string& query);
};

}  // namespace zv
