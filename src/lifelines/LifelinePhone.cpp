#include "lifelines/LifelinePhone.h"

#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {
namespace {
constexpr const char* kFriendsTr[] = {"Şebnem", "Yahya", "Serpil", "Sercan", "Ceren", "Anıl"};
constexpr const char* kFriendsEn[] = {"Sophia", "Jonathan", "Elizabeth", "Noah", "Amelia", "Elijah"};
constexpr const char* kExpertsTr[] = {"Doktor Çiğdem", "Profesör Aksu", "Kimyager Buse",
                                      "Mühendis Ali", "Bilirkişi Ebru", "Profesör Bilal"};
constexpr const char* kExpertsEn[] = {"Doctor Lily", "Professor Paul", "Chemist Ruby",
                                      "Engineer Benjamin", "Expert Abigail", "Professor Derek"};

std::string letterOf(int answer) { return std::string(1, static_cast<char>('A' + answer - 1)); }

void say(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

// The opening of a call: the music pauses, the line rings, the money tree closes, the panel
// opens on one of the six people, whose picture PICTURES/N shows. Returns the person's name.
std::string beginCall(UIManager& ui, GameProcess& game, Node* panel, Image* picture, const std::string& pictures,
                      const char* const (&names)[6]) {
    game.PauseMusic();
    game.PlaySoundByNumber(6);
    ui.start(ui.CloseMoneyTreePanel());
    if (panel) panel->SetActive(true);
    int f = Random::range(1, 6);
    if (picture) picture->sprite = Resources::sprite(pictures + std::to_string(f));
    return names[f - 1];
}
// The panel's close control: child 3, or the first button inside it.
void setCloseEnabled(Node* panel, bool enabled) {
    for (Node* n = panel ? panel->child(3) : nullptr; n; n = n->childCount() ? n->child(0) : nullptr) {
        if (n->button()) {
            n->button()->interactable = enabled;
            return;
        }
    }
}

// A panel as a call opens it: the close control waits for the answer, and the phone's ringing
// line (child 0) shows while its countdown (child 1) does not yet; the expert's speech (child 1)
// comes after the greeting.
void resetPanel(Node* panel) {
    setCloseEnabled(panel, false);
    if (!panel) return;
    if (Node* c0 = panel->child(0)) c0->SetActive(true);
    if (Node* c1 = panel->child(1)) c1->SetActive(false);
}
}  // namespace

int suggestionThreshold(int q, int previous) {
    if (q <= 5) return 100;
    if (q <= 7) return 90;
    if (q <= 10) return 75;
    if (q <= 12) return 50;
    if (q <= 15) return 25;
    return previous;
}

int pickSuggestedAnswer(GameProcess& game, int p) {
    const int c = game.question.CorrectAnswer();
    int r = Random::range(1, 100);
    if (r < p) return c;
    if (!game.isLifeline5050JustUsed) {
        int k = 0;
        do k = Random::range(1, 4);
        while (k == c);
        return k;
    }
    int left = 1;
    for (int k = 1; k <= 4; ++k)
        if (game.isAnswerAvailable[static_cast<size_t>(k - 1)] && k != c) left = k;
    return left;
}

void LifelinePhone::Use() {
    persentsOfRightAnswer = suggestionThreshold(GameProc->currentQuestionNumber, persentsOfRightAnswer);
    ApplyLifeline(pickSuggestedAnswer(*GameProc, persentsOfRightAnswer));
}

void LifelinePhone::ApplyLifeline(int answer) {
    auto self = shared_from_this();
    ui_->startPanelJoker(ui_->phonePanel, keepAlive(self, LifelinePhoneAnimation(letterOf(answer))),
                         [self] { self->giveMusicBack(); });
    ui_->jokerUsedLook(1, 8);
}

void LifelinePhone::giveMusicBack() {
    if (!musicBack_) GameProc->UnPauseMusic();
    musicBack_ = true;
}

Task LifelinePhone::LifelinePhoneAnimation(std::string answer) {
    UIManager& ui = *ui_;
    GameProcess& game = *GameProc;
    const bool english = shell::isEnglish(ui.langwhich);
    arayan = beginCall(ui, game, ui.phonePanel, ui.PhoneImags, "Knowers/", english ? kFriendsEn : kFriendsTr);
    resetPanel(ui.phonePanel);
    say(ui.phoneDialogText, english ? "\t- Hello.I am " + arayan + ", have a nice day."
                                    : "\t- Merhaba. Ben " + arayan + ", İyi yarışmalar dilerim.");
    co_await seconds(1);
    Node* countdown = ui.phonePanel ? ui.phonePanel->child(1) : nullptr;
    if (countdown) countdown->SetActive(true);
    game.PlaySoundByNumber(7);
    // Kept on purpose: the English call shows 30 down to 27, a second shorter than the Turkish
    // one's 30 down to 26.
    int timer = english ? 27 : 30;
    int timeOfAnswer = english ? 30 : 26;
    int& shown = english ? timeOfAnswer : timer;
    for (;;) {
        if (countdown && countdown->child(0) && countdown->child(0)->text())
            countdown->child(0)->text()->setText(std::to_string(shown));
        if (timer == timeOfAnswer) break;
        --shown;
        co_await seconds(1);
    }
    game.PlaySoundByNumber(10);
    const int q = game.currentQuestionNumber;
    const std::string nick = Prefs().getString(profile::kNick);
    if (english) {
        say(ui.phoneDialogText, q <= 5 ? "\t-I am completely sure.. " + nick + " the answer is option " + answer
                                       : "\t-I am not sure but ... " + nick + " I think the answer is option " + answer);
    } else {
        say(ui.phoneDialogText, q <= 5 ? "\t- Tamamen eminim.. " + nick + " cevap " + answer + " şıkkı."
                                       : "\t- Tam emin olamadım ama... " + nick + " bence cevap " + answer + " şıkkı.");
    }
    if (ui.phonePanel)
        if (Node* c0 = ui.phonePanel->child(0)) c0->SetActive(false);
    setCloseEnabled(ui.phonePanel, true);
    giveMusicBack();
    co_await seconds(3);
    ui.LifelinePhoneClose();
}

void LifelineExpert::Use() {
    persentsOfRightAnswerExpert = suggestionThreshold(GameProc->currentQuestionNumber, persentsOfRightAnswerExpert);
    ApplyLifeline(pickSuggestedAnswer(*GameProc, persentsOfRightAnswerExpert));
}

void LifelineExpert::ApplyLifeline(int answer) {
    auto self = shared_from_this();
    ui_->startPanelJoker(ui_->expertPanel, keepAlive(self, LifelinePhoneAnimation(letterOf(answer))),
                         [self] { self->giveMusicBack(); });
    ui_->jokerUsedLook(12, 12);
}

void LifelineExpert::giveMusicBack() {
    if (!musicBack_) GameProc->UnPauseMusic();
    musicBack_ = true;
}

Task LifelineExpert::LifelinePhoneAnimation(std::string answer) {
    UIManager& ui = *ui_;
    GameProcess& game = *GameProc;
    const bool english = shell::isEnglish(ui.langwhich);
    arayan = beginCall(ui, game, ui.expertPanel, ui.PhoneImags2, "Experts/", english ? kExpertsEn : kExpertsTr);
    resetPanel(ui.expertPanel);
    say(ui.expertDialogText, english ? "- Hello I am " + arayan + "." : "- Merhaba ben " + arayan + ".");
    if (ui.expertPanel && ui.expertPanel->child(1)) ui.expertPanel->child(1)->SetActive(true);
    co_await seconds(1);
    game.PlaySoundByNumber(7);
    int timer = english ? 27 : 30;
    int timeOfAnswer = english ? 30 : 27;
    int& counting = english ? timeOfAnswer : timer;
    while (timer != timeOfAnswer) {
        --counting;
        co_await seconds(1);
    }
    game.PlaySoundByNumber(10);
    const int q = game.currentQuestionNumber;
    const std::string nick = Prefs().getString(profile::kNick);
    if (english) {
        say(ui.expertDialogText, q <= 8 ? "- " + nick + " the answer is definitely option " + answer
                                        : "- " + nick + " I think the answer is option " + answer);
    } else {
        say(ui.expertDialogText, q <= 8 ? "- " + nick + " cevap kesinlikle " + answer + " şıkkı."
                                        : "- " + nick + " bence cevap " + answer + " şıkkı.");
    }
    setCloseEnabled(ui.expertPanel, true);
    giveMusicBack();
    // The English call waits a second less and logs these two diagnostic lines; both are kept.
    if (english) Log::info("herex");
    co_await seconds(english ? 2 : 3);
    if (english) Log::info("herex1");
    ui.LifelineExpertClose();
}

}  // namespace zv
