// The menu's side of the player identity: the nick entry panel and its create button, the paid
// change offer, the nick-required panel, the one-time automatic registration, the profile
// picture on the name panel and the gender panel.
#include "menu/NickRules.h"
#include "menu/mainmenu.h"
#include "platform/Node.h"
#include "platform/ProfileStore.h"
#include "services/DBManager.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
const Color kRed = Color::rgb(232, 49, 63);
constexpr double kRefusalSeconds = 2.5;
}  // namespace

void mainmenu::nick_1_time() {
    if (!offer_) return;
    offer_->message.color = kWhite;
    offer_->message.setText(shell::tr_en("Nick degistirmek için gereken: 1 Elmas", "To change nick the nick you need: 1 Diamond"));
    offer_->changeLabel.setText(shell::tr_en("Degistir", "Change"));
    offer_->backLabel.setText(shell::tr_en("Geri", "Back"));
    show(panel_nick_change_1_time, true);
}

void mainmenu::nick_change() {
    if (Prefs().getInt(profile::kDiamonds) > 0) {
        Prefs().setInt(profile::kDiamonds, Prefs().getInt(profile::kDiamonds) - 1);
        Prefs().setInt(profile::kRegistered, profile::kDone);
        show(panel_nick_change_1_time, false);
        open_panels(0);
        return;
    }
    if (!offer_) return;
    offer_->message.color = kRed;
    offer_->message.setText(shell::tr_en("Elmas yetersiz.", "Diamond is insufficient."));
}

void mainmenu::close_nc_bought() { show(panel_nick_change_1_time, false); }

void mainmenu::nick_gerek() { show(nick_gerek_panel, true); }

void mainmenu::auto_register() {
    if (Prefs().getInt(profile::kFirstOpen) != 0) return;
    Prefs().setInt(profile::kFirstOpen, 1);
    if (Prefs().getInt(profile::kTotalScore) >= 100 && !Prefs().getString(profile::kNick).empty()) start(wait_for_init());
}

Task mainmenu::wait_for_init() {
    co_await seconds(0.5);
    if (DB) DB->create_after_life();
}

void mainmenu::create_nick() {
    if (!iField) return;
    const nick::Problem p = nick::problem(iField->text);
    if (p == nick::Problem::None) {
        show(nick_refusal ? &nick_refusal->owner() : nullptr, false);
        if (DB) DB->createNick();
        return;
    }
    refusal_.start(*this, showRefusal(nick::notice(p, shell::english())), [] { return false; }, [](Cancel) {});
}

Task mainmenu::showRefusal(const char* notice) {
    if (!nick_refusal) co_return;
    nick_refusal->setText(notice);
    nick_refusal->owner().SetActive(true);
    co_await seconds(kRefusalSeconds);
    nick_refusal->owner().SetActive(false);
}

std::string mainmenu::shownNick() {
    const std::string stored = Prefs().getString(profile::kNick);
    bool clipped = false;
    std::string shown = nick::shown(stored, &clipped);
    if (clipped) {
        logOddValue(profile::kNick, "a text of " + std::to_string(stored.size()) + " bytes that no nick panel makes",
                    "\"" + shown + "\"");
    }
    return shown;
}

void mainmenu::cinsiyet() {
    if (!name_) return;
    // A number outside its list shows the list's first picture; the stored number stays.
    auto pick = [this](const std::vector<SpriteRef>& list, const char* key) -> SpriteRef {
        const int v = Prefs().getInt(key);
        if (!hasPicture(list, v)) logOddValue(key, std::to_string(v), "picture 0");
        return picture(list, v);
    };
    name_->pictures.avatar.image()->sprite = pick(genderSprites, profile::kAvatar);
    name_->pictures.frameBack.image()->sprite = pick(frameBackSprites, profile::kFrame);
    name_->pictures.frame.image()->sprite = pick(frameSprites, profile::kFrame);
}

void mainmenu::do_gender(int) {}

}  // namespace zv
