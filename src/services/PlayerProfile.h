#pragma once
// The player profile's keys and the one rule that credits money to it.
namespace zv::profile {

inline constexpr const char* kPoint = "point";
inline constexpr const char* kDiamonds = "point_diamond";
inline constexpr const char* kDiamondProgress = "dd_point";
inline constexpr const char* kTotalScore = "total_score";
inline constexpr const char* kNick = "nick";
inline constexpr const char* kRegistered = "nick_alındı";
inline constexpr const char* kAvatar = "avatar";
inline constexpr const char* kFrame = "frame";
inline constexpr const char* kLostAds = "lost_ads";
inline constexpr const char* kLanguage = "lang_tr_0_eng_1";
inline constexpr const char* kMusicSwitch = "ses_0_on_1_off";
inline constexpr const char* kSoundSwitch = "soundd_0_on_1_off";
inline constexpr const char* kFirstOpeningLs = "first_opening_ls";
inline constexpr const char* kFirstJokerTime = "first_joker_time";
inline constexpr const char* kAskReview = "ask_oy";

inline constexpr int kDiamondEvery = 1000000;
inline constexpr int kDone = 255;

// a + b, held at the largest (or smallest) int instead of wrapping: money and score that reach
// 2,147,483,647 stay there.
int saturatingAdd(int a, int b);

// Money of a run result or a doubling: point + m, diamond progress + m with one conversion into
// a diamond at 1,000,000, and total score + m. Every sum saturates; the credit is one commit.
void creditMoney(int m);
// The top prize: point + 1,000,000, one diamond, total score + 1,000,000; progress untouched.
// Saturating like creditMoney, and one commit.
void creditTopPrize();
// The score step alone (total_score + m).
void addScore(int m);

// True when the game speaks English (the language flag is not 0).
bool english();

}  // namespace zv::profile
