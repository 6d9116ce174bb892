// The jokers' rules on their own: which answers a 50:50 removes, the audience poll, and the
// answer a friend or expert names, over many seeded draws with honest tolerances.
#include <gtest/gtest.h>

#include <numeric>

#include "lifelines/Lifeline50x50.h"
#include "lifelines/LifelinePhone.h"
#include "platform/Random.h"
#include "round/GameProcess.h"

namespace zv {
namespace {

GameProcess round(int question, int correct) {
    GameProcess g;
    g.currentQuestionNumber = question;
    g.question._correctAnswer = correct;
    g.isAnswerAvailable.fill(true);
    return g;
}

TEST(FiftyFifty, RemovesTwoDifferentWrongAnswers) {
    Random::seed(7);
    for (int correct = 1; correct <= 4; ++correct) {
        for (int i = 0; i < 200; ++i) {
            GameProcess g = round(3, correct);
            auto [a, b] = Lifeline50x50().Use(g);
            ASSERT_NE(a, correct);
            ASSERT_NE(b, correct);
            ASSERT_NE(a, b);
            EXPECT_TRUE(g.isLifeline5050JustUsed);
            EXPECT_FALSE(g.isAnswerAvailable[static_cast<size_t>(a - 1)]);
            EXPECT_FALSE(g.isAnswerAvailable[static_cast<size_t>(b - 1)]);
            EXPECT_EQ(std::count(g.isAnswerAvailable.begin(), g.isAnswerAvailable.end(), true), 2);
        }
    }
}

TEST(AudiencePoll, SumsToHundredAndGivesTheCorrectAnswerItsBandShare) {
    Random::seed(11);
    struct Case { int question, least; };
    for (Case c : {Case{1, 40}, {5, 40}, {7, 35}, {9, 20}, {12, 15}, {15, 5}}) {
        for (int correct = 1; correct <= 4; ++correct) {
            for (int i = 0; i < 300; ++i) {
                GameProcess g = round(c.question, correct);
                auto r = LifelineAudience(g).Use();
                ASSERT_EQ(std::accumulate(r.begin(), r.end(), 0), 100);
                int mine = r[static_cast<size_t>(correct - 1)];
                ASSERT_GE(mine, c.least);
                ASSERT_LE(mine, 89);
                // Every wrong answer but the last one in A-D order stays below the correct one.
                int last = correct == 4 ? 3 : 4;
                for (int k = 1; k <= 4; ++k) {
                    ASSERT_GE(r[static_cast<size_t>(k - 1)], 0);
                    if (k != correct && k != last) { ASSERT_LT(r[static_cast<size_t>(k - 1)], mine); }
                }
            }
        }
    }
}

TEST(AudiencePoll, AfterFiftyFiftyOnlyTwoBarsAndTheCorrectLeadsNineTimesInTen) {
    Random::seed(3);
    int leads = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        GameProcess g = round(8, 1 + i % 4);
        Lifeline50x50().Use(g);
        auto r = LifelineAudience(g).Use();
        ASSERT_EQ(std::accumulate(r.begin(), r.end(), 0), 100);
        int nonZeroOrAvailable = 0;
        for (int k = 0; k < 4; ++k) {
            if (!g.isAnswerAvailable[static_cast<size_t>(k)]) { ASSERT_EQ(r[static_cast<size_t>(k)], 0); }
            nonZeroOrAvailable += g.isAnswerAvailable[static_cast<size_t>(k)];
        }
        ASSERT_EQ(nonZeroOrAvailable, 2);
        int mine = r[static_cast<size_t>(g.question.CorrectAnswer() - 1)];
        ASSERT_NE(mine, 50);  // the larger share is 51..100
        leads += mine > 50;
    }
    // 90 % expected; three standard deviations of 4000 draws are under 1.5 %.
    EXPECT_NEAR(leads / static_cast<double>(draws), 0.90, 0.015);
}

TEST(Suggestion, RightAsOftenAsTheBandSaysAndNeverARemovedAnswer) {
    Random::seed(5);
    struct Case { int question; double right; };
    for (Case c : {Case{3, 0.99}, {6, 0.89}, {9, 0.74}, {12, 0.49}, {14, 0.24}}) {
        const int draws = 6000;
        int right = 0;
        for (int i = 0; i < draws; ++i) {
            GameProcess g = round(c.question, 1 + i % 4);
            int p = suggestionThreshold(c.question, 0);
            right += pickSuggestedAnswer(g, p) == g.question.CorrectAnswer();
        }
        EXPECT_NEAR(right / static_cast<double>(draws), c.right, 0.02) << "question " << c.question;
        int removedNamed = 0;
        for (int i = 0; i < 2000; ++i) {
            GameProcess g = round(c.question, 1 + i % 4);
            Lifeline50x50().Use(g);
            int k = pickSuggestedAnswer(g, suggestionThreshold(c.question, 0));
            removedNamed += !g.isAnswerAvailable[static_cast<size_t>(k - 1)];
        }
        EXPECT_EQ(removedNamed, 0) << "question " << c.question;
    }
}

}  // namespace
}  // namespace zv
