#include "lifelines/LifelinePhone.h"

#include <array>
#include <string_view>

#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

struct CallScript {
    // A text in Turkish and English.
    struct Said {
        const char* tr;
        const char* en;
        const char* in(int langwhich) const { return shell::tr_en(langwhich, tr, en); }
    };
    // The two counters of a call's clock: the one that starts higher counts down to the other,
    // one second a step, and the person answers when they meet.
    struct Clock {
        int timer, timeOfAnswer;
    };

    // Where on the game screen the call happens.
    struct Screen {
        Node* UIManager::*panel;
        CallPanelView UIManager::Views::*view;  // the panel's parts
        Text* UIManager::*speech;
        Image* UIManager::*picture;
        void (UIManager::*close)();
    };
    Screen screen;
    jokers::JokerId joker;  // whose button takes its used look
    const char* pictures;  // the person's picture: this folder and the person's number, 1 to 6
    std::array<Said, 6> people;
    Said greeting;  // with {name}
    // The phone's panel counts the clock down, its ringing line hidden when the friend answers;
    // the expert's shows the speech with the greeting and does not show its clock.
    bool countdownPanel;
    std::array<Clock, 2> clock;  // Turkish, English
    int sureUpTo;                // the person is sure up to this question number
    Said sure, unsure;           // with {nick} and {answer}
    std::array<double, 2> answerStays;  // seconds before the panel closes itself: Turkish, English
    Said logBeforeClosing, logAfterClosing;  // diagnostic lines around that wait, or null
};

namespace {

const CallScript kPhone{
    .screen = {&UIManager::phonePanel, &UIManager::Views::phone, &UIManager::phoneDialogText, &UIManager::PhoneImags,
               &UIManager::LifelinePhoneClose},
    .joker = jokers::JokerId::Phone,
    .pictures = "Knowers/",
    .people = {{{"Şebnem", "Sophia"}, {"Yahya", "Jonathan"}, {"Serpil", "Elizabeth"}, {"Sercan", "Noah"},
                {"Ceren", "Amelia"}, {"Anıl", "Elijah"}}},
    .greeting = {"\t- Merhaba. Ben {name}, İyi yarışmalar dilerim.", "\t- Hello.I am {name}, have a nice day."},
    .countdownPanel = true,
    // Kept on purpose: the English call shows 30 down to 27, a second shorter than the Turkish
    // one's 30 down to 26.
    .clock = {{{30, 26}, {27, 30}}},
    .sureUpTo = 5,
    .sure = {"\t- Tamamen eminim.. {nick} cevap {answer} şıkkı.",
             "\t-I am completely sure.. {nick} the answer is option {answer}"},
    .unsure = {"\t- Tam emin olamadım ama... {nick} bence cevap {answer} şıkkı.",
               "\t-I am not sure but ... {nick} I think the answer is option {answer}"},
    .answerStays = {3, 3},
    .logBeforeClosing = {nullptr, nullptr},
    .logAfterClosing = {nullptr, nullptr},
};

const CallScript kExpert{
    .screen = {&UIManager::expertPanel, &UIManager::Views::expert, &UIManager::expertDialogText, &UIManager::PhoneImags2,
               &UIManager::LifelineExpertClose},
    .joker = jokers::JokerId::Expert,
    .pictures = "Experts/",
    .people = {{{"Doktor Çiğdem", "Doctor Lily"}, {"Profesör Aksu", "Professor Paul"}, {"Kimyager Buse", "Chemist Ruby"},
                {"Mühendis Ali", "Engineer Benjamin"}, {"Bilirkişi Ebru", "Expert Abigail"},
                {"Profesör Bilal", "Professor Derek"}}},
    .greeting = {"- Merhaba ben {name}.", "- Hello I am {name}."},
    .countdownPanel = false,
    .clock = {{{30, 27}, {27, 30}}},
    .sureUpTo = 8,
    .sure = {"- {nick} cevap kesinlikle {answer} şıkkı.", "- {nick} the answer is definitely option {answer}"},
    .unsure = {"- {nick} bence cevap {answer} şıkkı.", "- {nick} I think the answer is option {answer}"},
    // The English call waits a second less and logs these two diagnostic lines; both are kept.
    .answerStays = {3, 2},
    .logBeforeClosing = {nullptr, "herex"},
    .logAfterClosing = {nullptr, "herex1"},
};

std::string letterOf(int answer) { return std::string(1, static_cast<char>('A' + answer - 1)); }

// TEXT with each {KEY} replaced by its value.
std::string filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    for (auto [key, value] : values) {
        const std::string mark = "{" + std::string(key) + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

void say(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

void logLine(const char* line) {
    if (line) Log::info(line);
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

LifelinePhone::LifelinePhone(GameProcess& game, UIManager& ui) : LifelineCall(game, ui, kPhone) {}
LifelineExpert::LifelineExpert(GameProcess& game, UIManager& ui) : LifelineCall(game, ui, kExpert) {}

void LifelineCall::Use() {
    threshold_ = suggestionThreshold(GameProc->currentQuestionNumber, threshold_);
    ApplyLifeline(pickSuggestedAnswer(*GameProc, threshold_));
}

void LifelineCall::ApplyLifeline(int answer) {
    auto self = shared_from_this();
    ui_->startPanelJoker(ui_->*script_.screen.panel, keepAlive(self, LifelinePhoneAnimation(letterOf(answer))),
                         [self] { self->giveMusicBack(); });
    ui_->jokerUsedLook(script_.joker);
}

void LifelineCall::giveMusicBack() {
    if (!musicBack_) GameProc->UnPauseMusic();
    musicBack_ = true;
}

Task LifelineCall::LifelinePhoneAnimation(std::string answer) {
    UIManager& ui = *ui_;
    GameProcess& game = *GameProc;
    const CallScript& s = script_;
    Node* panel = ui.*s.screen.panel;
    const CallPanelView& view = ui.view().*s.screen.view;
    Text* speech = ui.*s.screen.speech;
    const int lang = ui.langwhich;
    const bool english = shell::isEnglish(lang);
    // The music pauses, the line rings, the money tree closes and the panel opens on one of the
    // six people, whose picture shows.
    game.PauseMusic();
    game.PlaySoundByNumber(6);
    ui.start(ui.CloseMoneyTreePanel());
    if (panel) panel->SetActive(true);
    const int f = Random::range(1, 6);
    if (Image* picture = ui.*s.screen.picture) picture->sprite = Resources::sprite(s.pictures + std::to_string(f));
    arayan = s.people[static_cast<size_t>(f - 1)].in(lang);
    // The close control waits for the answer; the ringing line shows and the countdown or the
    // speech waits for its moment.
    view.close.interactable = false;
    view.line.SetActive(true);
    view.stage.SetActive(false);
    say(speech, filled(s.greeting.in(lang), {{"name", arayan}}));
    if (!s.countdownPanel) view.stage.SetActive(true);
    co_await seconds(1);

    if (s.countdownPanel) view.stage.SetActive(true);
    game.PlaySoundByNumber(7);
    int timer = s.clock[english].timer;
    int timeOfAnswer = s.clock[english].timeOfAnswer;
    int& shown = timer > timeOfAnswer ? timer : timeOfAnswer;
    for (;;) {
        if (s.countdownPanel && view.countdown) view.countdown->setText(std::to_string(shown));
        if (timer == timeOfAnswer) break;
        --shown;
        co_await seconds(1);
    }

    game.PlaySoundByNumber(10);
    const CallScript::Said& words = game.currentQuestionNumber <= s.sureUpTo ? s.sure : s.unsure;
    say(speech, filled(words.in(lang), {{"nick", Prefs().getString(profile::kNick)}, {"answer", answer}}));
    ui.keepCalledAnswer(s.joker, answer[0] - 'A' + 1);
    if (s.countdownPanel) view.line.SetActive(false);
    view.close.interactable = true;
    giveMusicBack();
    logLine(s.logBeforeClosing.in(lang));
    co_await seconds(s.answerStays[english]);
    logLine(s.logAfterClosing.in(lang));
    (ui.*s.screen.close)();
}

}  // namespace zv
