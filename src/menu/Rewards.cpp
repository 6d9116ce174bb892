// The reward box and the advert reward panel: two counters in the profile, each at 21 for a new
// player and one lower for each rewarded advert; the twentieth advert wins its prize once (the
// mystery joker, or avatars 10 and 11 with 10 chosen) and leaves the counter at 255 for good.
#include "menu/StoreShared.h"

#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

void mainmenu::open_box() {
    if (!store_) return;
    const RewardBoxView& v = store().box;
    panel_box->SetActive(true);
    v.joker.setText(shell::tr_en("Joker Kazan", "Win Joker"));
    v.avatar.setText(shell::tr_en("Avatar Kazan", "Win Avatar"));
    v.back.setText(shell::tr_en("GERİ", "BACK"));
}

void mainmenu::close_box() {
    if (store_) panel_box->SetActive(false);
}

void mainmenu::joker_kazan(int a) {
    if (!store_) return;
    const WinAdsView& v = store().winads;
    panel_winads->SetActive(true);
    if (a != 1 && a != 2) return;
    const int lang = Prefs().getInt(profile::kLanguage);
    if (lang != 0 && lang != 1) return;
    const bool joker = a == 1;
    const int counter = Prefs().getInt(joker ? profile::kJokerAdsLeft : profile::kAvatarAdsLeft);
    Node& own = joker ? v.jokerAds : v.avatarAds;
    Node& other = joker ? v.avatarAds : v.jokerAds;
    Text& ownLabel = joker ? v.jokerAdsLabel : v.avatarAdsLabel;
    own.SetActive(true);
    other.SetActive(false);
    v.back.setText(shell::tr_en(lang, "GERİ", "BACK"));
    // The panel shows the prize it offers: the mystery joker or the pair of avatars.
    for (Node* picture : v.avatarPrizes) picture->SetActive(!joker);
    v.jokerPrize.SetActive(joker);
    if (counter == profile::kDone) {
        v.header.SetActive(false);
        v.title.owner().SetActive(false);
        v.message.setText(joker ? shell::tr_en(lang, "Tebrikler 'Gizemli Joker' kazandınız!",
                                               "Congratulations you have won the 'Mysterious Joker'!")
                                : shell::tr_en(lang, "Tebrikler 'AVATAR' kazandınız!",
                                               "Congratulations you have won the 'AVATAR'"));
        own.button()->interactable = false;
        ownLabel.setText(shell::tr_en(lang, "ÖDÜL KAZAN (0)", "WIN REWARD (0)"));
        return;
    }
    const std::string b = std::to_string(counter - 1);
    v.title.setText(joker ? shell::tr_en(lang, "JOKER KAZAN", "WIN JOKER") : shell::tr_en(lang, "AVATAR KAZAN", "WIN AVATAR"));
    if (lang == 0)
        v.message.setText(b + (joker ? " Reklam izle 'Gizemli Joker' kazan!" : " Reklam izle 'AVATAR' kazan!"));
    else
        v.message.setText("Watch " + b + (joker ? " ads and win 'Mysterious Joker'!" : " ads and win 'AVATAR'"));
    ownLabel.setText(shell::tr_en(lang, "ÖDÜL KAZAN (", "WIN REWARD (") + b + ")");
}

void mainmenu::close_jokeravatar() {
    if (store_) panel_winads->SetActive(false);
}

void mainmenu::joker_adssss() {
    if (!store_) return;
    ProfileStore& p = Prefs();
    const int left = p.getInt(profile::kJokerAdsLeft);
    if (left <= 1 || left == profile::kDone) return;
    if (left - 1 == 1) {
        // The prize and the counter's end are one commit: a kill cannot win it twice or not at all.
        ProfileStore::Transaction won(p);
        p.setInt(profile::kJokerAdsLeft, profile::kDone);
        p.setInt(profile::kJokerQuestionMark, 1);
    } else {
        p.setInt(profile::kJokerAdsLeft, left - 1);
    }
    joker_kazan(1);
}

void mainmenu::avataradsssss() {
    if (!store_) return;
    ProfileStore& p = Prefs();
    const int left = p.getInt(profile::kAvatarAdsLeft);
    if (left < 2 || left == profile::kDone) return;
    if (left - 1 == 1) {
        {
            ProfileStore::Transaction won(p);
            p.setInt(profile::kAvatarAdsLeft, profile::kDone);
            for (int n : store::kRewardAvatars) p.setInt(profile::avatarOwnedKey(n), 1);
            p.setInt(profile::kAvatar, store::kRewardAvatars[0]);
        }
        cinsiyet();
    } else {
        p.setInt(profile::kAvatarAdsLeft, left - 1);
    }
    joker_kazan(2);
}

}  // namespace zv
