// The prize ladder's lookups and the crediting rule of the player profile.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "SceneFixture.h"
#include "platform/ProfileStore.h"
#include "round/GameFormat.h"
#include "services/PlayerProfile.h"

namespace zv {
namespace {

TEST(PrizeLadder, PrizeAndGuaranteedPrizeByQuestion) {
    ClassicGameFormat f;
    struct Case { int n; const char* prize; const char* guaranteed; const char* walkAway; };
    for (Case c : {Case{1, "100", "0", "0"}, {5, "1 000", "0", "500"}, {6, "2 000", "1 000", "1000"},
                   {10, "32 000", "1 000", "16000"}, {11, "64 000", "32 000", "32000"},
                   {12, "125 000", "32 000", "64000"}, {15, "1 000 000", "32 000", "500000"}}) {
        EXPECT_EQ(f.GetPrizeForQuestion(c.n), c.prize) << c.n;
        EXPECT_EQ(f.GetGuaranteedPrizeForQuestion(c.n), c.guaranteed) << c.n;
        EXPECT_EQ(walkAwayAmount(f, c.n), c.walkAway) << c.n;
    }
    EXPECT_EQ(f.QuestionCount(), 15);
}

TEST(PrizeLadder, OutOfRangeQuestionsAreRefused) {
    ClassicGameFormat f;
    for (int n : {0, 16, -1}) {
        EXPECT_THROW(
            {
                try {
                    f.GetPrizeForQuestion(n);
                } catch (const std::out_of_range& e) {
                    EXPECT_STREQ(e.what(), "Question with this number does not exist!");
                    throw;
                }
            },
            std::out_of_range);
        EXPECT_THROW(f.GetGuaranteedPrizeForQuestion(n), std::out_of_range);
    }
}

TEST(PrizeLadder, MoneyTreeRowsRunFromTopPrizeDown) {
    const auto& rows = GameFormat::moneyTreeUa();
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.front(), "1 000 000 $");
    EXPECT_EQ(rows[3], "125 000 $");
    EXPECT_EQ(rows.back(), "100 $");
}

class Credit : public ::testing::Test {
protected:
    void SetUp() override {
        openProfile(dir_ / "profile.db");
    }
    void TearDown() override { closeProfile(); }
    test::TempDir dir_{"zv-credit"};
};

TEST_F(Credit, MoneyTurnsIntoADiamondAtEveryMillionOfProgress) {
    struct Case { int progress, amount, progressAfter, diamondsAfter; };
    for (Case c : {Case{999000, 1000, 0, 1}, {998000, 1000, 999000, 0}, {999500, 1000, 500, 1}, {0, 32000, 32000, 0}}) {
        Prefs().setInt(profile::kPoint, 10);
        Prefs().setInt(profile::kDiamondProgress, c.progress);
        Prefs().setInt(profile::kDiamonds, 0);
        Prefs().setInt(profile::kTotalScore, 5);
        profile::creditMoney(c.amount);
        EXPECT_EQ(Prefs().getInt(profile::kPoint), 10 + c.amount);
        EXPECT_EQ(Prefs().getInt(profile::kDiamondProgress), c.progressAfter) << c.progress;
        EXPECT_EQ(Prefs().getInt(profile::kDiamonds), c.diamondsAfter) << c.progress;
        EXPECT_EQ(Prefs().getInt(profile::kTotalScore), 5 + c.amount);
    }
}

TEST_F(Credit, TopPrizeAddsADiamondAndLeavesProgressAlone) {
    Prefs().setInt(profile::kDiamondProgress, 999999);
    profile::creditTopPrize();
    EXPECT_EQ(Prefs().getInt(profile::kPoint), 1000000);
    EXPECT_EQ(Prefs().getInt(profile::kTotalScore), 1000000);
    EXPECT_EQ(Prefs().getInt(profile::kDiamonds), 1);
    EXPECT_EQ(Prefs().getInt(profile::kDiamondProgress), 999999);
}

// Money and score that reach the largest int stay there instead of wrapping to a negative
// balance; the other counters of the same credit still move.
TEST_F(Credit, SumsStopAtTheLargestIntInsteadOfWrapping) {
    constexpr int kMax = INT_MAX;
    struct Case {
        const char* name;
        int point, score, progress, diamonds;  // before
        bool top;                              // the top prize instead of 32,000
        int pointAfter, scoreAfter, progressAfter, diamondsAfter;
    };
    const Case cases[] = {
        {"money at the top", kMax - 10, 5, 0, 0, false, kMax, 32005, 32000, 0},
        {"score at the top", 7, kMax - 1, 0, 0, false, 32007, kMax, 32000, 0},
        {"progress at the top converts once", 0, 0, kMax, 3, false, 32000, 32000, kMax - 1000000, 4},
        {"top prize on a full balance", kMax, kMax - 999999, 12, kMax, true, kMax, kMax, 12, kMax},
        {"top prize just below", kMax - 1000000, 0, 0, 0, true, kMax, 1000000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs().setInt(profile::kPoint, c.point);
        Prefs().setInt(profile::kTotalScore, c.score);
        Prefs().setInt(profile::kDiamondProgress, c.progress);
        Prefs().setInt(profile::kDiamonds, c.diamonds);
        if (c.top)
            profile::creditTopPrize();
        else
            profile::creditMoney(32000);
        EXPECT_EQ(Prefs().getInt(profile::kPoint), c.pointAfter);
        EXPECT_EQ(Prefs().getInt(profile::kTotalScore), c.scoreAfter);
        EXPECT_EQ(Prefs().getInt(profile::kDiamondProgress), c.progressAfter);
        EXPECT_EQ(Prefs().getInt(profile::kDiamonds), c.diamondsAfter);
    }
}

}  // namespace
}  // namespace zv
