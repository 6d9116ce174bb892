#pragma once
// The player profile's keys and the one rule that credits money to it. Every key the game stores
// is named here; the spelling is what installed games already hold, so a key never changes.
#include <string>

namespace zv::profile {

inline constexpr const char* kPoint = "point";
inline constexpr const char* kDiamonds = "point_diamond";
inline constexpr const char* kDiamondProgress = "dd_point";
inline constexpr const char* kTotalScore = "total_score";
inline constexpr const char* kNick = "nick";
inline constexpr const char* kRegistered = "nick_alındı";
inline constexpr const char* kAvatar = "avatar";
inline constexpr const char* kFrame = "frame";
// Ownership of avatar i (0 to 25) and of frame i (0 to 3): the prefix and the decimal index.
inline constexpr const char* kAvatarOwnedPrefix = "avatars_active_";
inline constexpr const char* kFrameOwnedPrefix = "frames_active_";
inline std::string avatarOwnedKey(int i) { return kAvatarOwnedPrefix + std::to_string(i); }
inline std::string frameOwnedKey(int i) { return kFrameOwnedPrefix + std::to_string(i); }
// Joker ownership, 1 when owned.
inline constexpr const char* kJoker5050 = "joker_5050";
inline constexpr const char* kJokerPhone = "joker_phone";
inline constexpr const char* kJokerAudience = "joker_audiense";  // misspelt, as stored
inline constexpr const char* kJokerX2 = "joker_x2";
inline constexpr const char* kJokerChange = "joker_change";
inline constexpr const char* kJokerQuestionMark = "joker_questionmark";
inline constexpr const char* kJokerExpert = "joker_expert";
inline constexpr const char* kJokerEye = "joker_extra";  // the eye joker's key
// The menu's advert rewards: adverts still to watch plus one, 255 once the reward is won.
inline constexpr const char* kJokerAdsLeft = "leftx_for_jokerwin";
inline constexpr const char* kAvatarAdsLeft = "leftx_for_avatarwin";
inline constexpr const char* kLostAds = "lost_ads";
inline constexpr const char* kLanguage = "lang_tr_0_eng_1";
inline constexpr const char* kMusicSwitch = "ses_0_on_1_off";
inline constexpr const char* kSoundSwitch = "soundd_0_on_1_off";
inline constexpr const char* kFirstOpeningLs = "first_opening_ls";
inline constexpr const char* kFirstOpen = "first_openn_1";  // the one-time automatic registration
inline constexpr const char* kFirstJokerTime = "first_joker_time";
inline constexpr const char* kAskReview = "ask_oy";
// This installation's secret for the online board (64 hex digits): the board knows the player's
// records by it. Made once; never shown or logged.
inline constexpr const char* kBoardSecret = "board_secret";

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

}  // namespace zv::profile
