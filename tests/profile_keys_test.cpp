// The profile keys are what installed games already hold on disk, and every other test reaches
// them through the named constants: a constant whose text changed would pass those tests while
// every player lost the value stored under the old spelling. This table is the one place that
// holds the spellings apart from the code.
#include <gtest/gtest.h>

#include <string>

#include "services/PlayerProfile.h"

namespace zv::profile {
namespace {

TEST(ProfileKeys, KeepTheSpellingsInstalledGamesHold) {
    struct Case { std::string key; const char* stored; };
    const Case cases[] = {
        {kPoint, "point"},
        {kDiamonds, "point_diamond"},
        {kDiamondProgress, "dd_point"},
        {kTotalScore, "total_score"},
        {kNick, "nick"},
        {kRegistered, "nick_al\xc4\xb1nd\xc4\xb1"},  // two dotless i (U+0131)
        {kAvatar, "avatar"},
        {avatarOwnedKey(0), "avatars_active_0"},
        {avatarOwnedKey(25), "avatars_active_25"},  // decimal, no leading zero
        {kFrame, "frame"},
        {frameOwnedKey(3), "frames_active_3"},
        {kJoker5050, "joker_5050"},
        {kJokerPhone, "joker_phone"},
        {kJokerAudience, "joker_audiense"},
        {kJokerX2, "joker_x2"},
        {kJokerChange, "joker_change"},
        {kJokerQuestionMark, "joker_questionmark"},
        {kJokerExpert, "joker_expert"},
        {kJokerEye, "joker_extra"},
        {kJokerAdsLeft, "leftx_for_jokerwin"},
        {kAvatarAdsLeft, "leftx_for_avatarwin"},
        {kLostAds, "lost_ads"},
        {kLanguage, "lang_tr_0_eng_1"},
        {kMusicSwitch, "ses_0_on_1_off"},
        {kSoundSwitch, "soundd_0_on_1_off"},
        {kFirstOpeningLs, "first_opening_ls"},
        {kFirstOpen, "first_openn_1"},
        {kFirstJokerTime, "first_joker_time"},
        {kAskReview, "ask_oy"},
        {kBoardSecret, "board_secret"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.stored);
}

}  // namespace
}  // namespace zv::profile
