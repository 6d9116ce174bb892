/*
 * Keeps the prize ladder twice, as numbers and as display texts. The base constructor fills the
 * texts, but ClassicGameFormat supplies the numbers, whose count sets the range the prize lookups
 * accept.
 */
#include "round/GameFormat.h"

#include "lifelines/Lifeline50x50.h"

namespace zv {
namespace {
const std::vector<std::string> kPrizeTexts = {"",       "100",     "200",     "300",     "500",    "1 000",
                                              "2 000",  "4 000",   "8 000",   "16 000",  "32 000", "64 000",
                                              "125 000", "250 000", "500 000", "1 000 000"};
}  // namespace

GameFormat::GameFormat() : moneyTreePrizeUa(kPrizeTexts), numberOfQuestionsWithGuarantedPrizes{5, 10, 15} {}

const std::vector<std::string>& GameFormat::moneyTreeUa() {
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> r;
        // Stopping at 1 leaves out the empty entry 0 and keeps the unsigned counter from wrapping.
        for (size_t n = kPrizeTexts.size() - 1; n >= 1; --n) r.push_back(kPrizeTexts[n] + " $");
        return r;
    }();
    return rows;
}

std::string GameFormat::GetPrizeForQuestion(int n) const {
    if (n < 1 || n > QuestionCount()) throw std::out_of_range("Question with this number does not exist!");
    return moneyTreePrizeUa[static_cast<size_t>(n)];
}

std::string GameFormat::GetGuaranteedPrizeForQuestion(int n) const {
    if (n < 1 || n > QuestionCount()) throw std::out_of_range("Question with this number does not exist!");
    const auto& g = numberOfQuestionsWithGuarantedPrizes;
    if (g.empty() || n <= g[0]) return "0";
    // Finds the last guarantee strictly below n: question 10 still falls back to "1 000" (question
    // 5), question 11 to "32 000".
    size_t i = 0;
    while (i + 1 < g.size() && g[i + 1] < n) ++i;
    return moneyTreePrizeUa[static_cast<size_t>(g[i])];
}

ClassicGameFormat::ClassicGameFormat() {
    moneyTree = {100, 200, 300, 500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 125000, 250000, 500000, 1000000};
    numberOfQuestionsWithGuarantedPrizes = {5, 10, 15};
    lifelines.push_back(std::make_unique<Lifeline50x50>());
}

std::string walkAwayAmount(const GameFormat& format, int n) {
    // Questions count from 1 and the vector from 0, so n - 2 is the previous prize: question 6
    // gives moneyTree[4], "1000", without the display text's space.
    if (n < 2 || n - 2 >= format.QuestionCount()) return "0";
    return std::to_string(format.moneyTree[static_cast<size_t>(n - 2)]);
}

}  // namespace zv
