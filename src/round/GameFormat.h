#pragma once
// The prize ladder: what each of the 15 questions of a run is worth, which questions guarantee
// their prize, and the texts prizes are shown in.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv {

// Base of the lifeline rule objects (50:50, audience, ...).
class Lifeline {
public:
    virtual ~Lifeline() = default;
};

class GameFormat {
public:
    virtual ~GameFormat() = default;

    std::vector<int> moneyTree;                 // prize of question n at n - 1
    std::vector<std::string> moneyTreePrizeUa;  // display text of question n at n ("" at 0)
    std::vector<std::unique_ptr<Lifeline>> lifelines;
    std::vector<int> numberOfQuestionsWithGuarantedPrizes;

    // The money tree panel's row texts, top prize first ("1 000 000 $" ... "100 $").
    static const std::vector<std::string>& moneyTreeUa();

    const std::vector<int>& MoneyTree() const { return moneyTree; }
    int QuestionCount() const { return static_cast<int>(moneyTree.size()); }
    // Both throw std::out_of_range("Question with this number does not exist!") outside 1..15.
    std::string GetPrizeForQuestion(int questionNumber) const;
    std::string GetGuaranteedPrizeForQuestion(int questionNumber) const;

protected:
    GameFormat();
};

class ClassicGameFormat : public GameFormat {
public:
    ClassicGameFormat();
};

// The walk-away amount while question N is asked: the prize of question N - 1, "0" at 1.
std::string walkAwayAmount(const GameFormat& format, int questionNumber);

}  // namespace zv
