// The leaderboard screen: opening it (a registered player only), and filling the podium, the
// list and the player's own row from what the leaderboard service delivers. A record from the
// board may hold anything the board let through: an avatar or frame number without a picture
// shows picture 0, a nick is shown cut to what a label holds, and any score is formatted.
#include <algorithm>

#include "menu/NickRules.h"
#include "menu/mainmenu.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/ProfileStore.h"
#include "services/DBManager.h"
#include "services/PlayerProfile.h"

namespace zv {

namespace {
constexpr size_t kPodium = mainmenu::kPodiumPlaces;
constexpr int kPlaces = static_cast<int>(kPodium + mainmenu::kListRows);  // the podium and the list: the 200 best
constexpr size_t kOwn = 3;  // the own row's place in nicking, sirammages and sccoring

template <class W>
W* at(const std::vector<W*>& list, size_t k) {
    return k < list.size() ? list[k] : nullptr;
}

void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}
void setPicture(Image* im, SpriteRef sprite) {
    if (im) im->sprite = std::move(sprite);
}
void showNode(Text* t, bool on) {
    if (t) t->owner().SetActive(on);
}
void showNode(Image* im, bool on) {
    if (im) im->owner().SetActive(on);
}
}  // namespace

bool mainmenu::hasPicture(const std::vector<SpriteRef>& list, int number) {
    return number >= 0 && static_cast<size_t>(number) < list.size();
}

SpriteRef mainmenu::picture(const std::vector<SpriteRef>& list, int number) {
    if (hasPicture(list, number)) return list[static_cast<size_t>(number)];
    return list.empty() ? SpriteRef{} : list[0];
}

void mainmenu::open_leader() {
    const int state = Prefs().getInt(profile::kRegistered);
    if (state != 1 && state != profile::kDone) {
        nick_gerek();
        return;
    }
    show(panel_cup, true);
    start(opening_ra());
}

Task mainmenu::opening_ra() {
    co_await seconds(0.2f);
    if (DB) DB->go_rank();
}

std::string mainmenu::shownScore(std::int64_t score) const {
    return Culture::format(static_cast<double>(score), "C0", us);
}

void mainmenu::set_rank(int sira, std::string nick, int avatar, std::int64_t score, int frame) {
    if (sira < 0 || sira >= kPlaces) return;
    const auto k = static_cast<size_t>(sira);
    delivered_ = std::max(delivered_, k + 1);
    if (rank_rows.size() <= k) rank_rows.resize(k + 1);
    rank_rows[k] = {nick, avatar, score, frame};
    const std::string shown = nick::shown(nick);
    // A record the board should not have let through is shown all the same, and said once.
    auto odd = [&](const char* child, int number, const std::vector<SpriteRef>& list) {
        if (hasPicture(list, number) || !loggedKeys_.insert("leaderboard/" + nick + "/" + child).second) return;
        Log::error("leaderboard record \"" + shown + "\" holds " + child + " " + std::to_string(number) +
                   ", which has no picture: the leaderboard shows picture 0");
    };
    odd("resim", avatar, genderSprites);
    odd("frame", frame, frameSprites);
    if (k < kPodium) {
        setText(at(nicking, k), shown);
        setPicture(at(sirammages, k), picture(genderSprites, avatar));
        setPicture(at(sira_frames, k), picture(frameSprites, frame));
        setPicture(at(sira_frames_back, k), picture(frameBackSprites, frame));
        setText(at(sccoring, k), shownScore(score));
        return;
    }
    if (!leaders_ || !leaders_->reach(k - kPodium + 1)) return;
    LeaderRowView& row = leaders_->rows[k - kPodium];
    row.pictures.avatar.image()->sprite = picture(genderSprites, avatar);
    row.nick.setText(shown);
    row.score.setText(shownScore(score));
    row.pictures.frame.image()->sprite = picture(frameSprites, frame);
    row.pictures.frameBack.image()->sprite = picture(frameBackSprites, frame);
}

void mainmenu::set_me_rank_real(int siram) {
    inrank = false;
    rank_me = std::to_string(siram + 1);
    setText(sira_me, rank_me);
}

void mainmenu::set_me_rank() {
    if (inrank) rank_me = "200+";
    setText(sira_me, rank_me);
    // The own row (the rank label's parent) waits, hidden, for the board's first answer.
    if (sira_me && sira_me->owner().parent()) sira_me->owner().parent()->SetActive(true);
    // The own row always shows what this player holds, whatever the board holds.
    rank_me_row = {Prefs().getString(profile::kNick), Prefs().getInt(profile::kAvatar),
                   Prefs().getInt(profile::kTotalScore), Prefs().getInt(profile::kFrame)};
    setText(at(nicking, kOwn), nick::shown(rank_me_row.nick));
    setPicture(at(sirammages, kOwn), picture(genderSprites, rank_me_row.avatar));
    setText(at(sccoring, kOwn), shownScore(rank_me_row.score));
    setPicture(at(my_frames, 1), picture(frameSprites, rank_me_row.frame));
    setPicture(at(my_frames, 0), picture(frameBackSprites, rank_me_row.frame));

    // The service has delivered every row the board has: show those, hide the places beyond.
    rank_rows.resize(delivered_);
    for (size_t k = 0; k < kPodium; ++k) {
        const bool on = k < delivered_;
        showNode(at(nicking, k), on);
        showNode(at(sirammages, k), on);
        showNode(at(sira_frames, k), on);
        showNode(at(sira_frames_back, k), on);
        showNode(at(sccoring, k), on);
    }
    if (leaders_) leaders_->show(delivered_ > kPodium ? delivered_ - kPodium : 0);
    showNode(rank_empty, delivered_ == 0);
    delivered_ = 0;
}

void mainmenu::set_if_10_rank(int sira) {
    if (!leaders_) return;
    auto style = [](LeaderRowView& row, bool on) {
        row.rank.setBold(on);
        row.rank.setFontSize(on ? 60 : 45);
        row.nick.setBold(on);
        row.score.setBold(on);
    };
    for (size_t k = 0; k < leaders_->rows.size() && k < 42; ++k) style(leaders_->rows[k], false);
    if (sira >= static_cast<int>(kPodium) && static_cast<size_t>(sira) - kPodium < leaders_->rows.size())
        style(leaders_->rows[sira - kPodium], true);
}

}  // namespace zv
