// The game screen itself: set-up, the start delay, the question, the highlight and the pick, the
// answer timer, the reward counter and leaving the run.
#include <cmath>

#include "platform/Animator.h"
#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"
#include "services/VexoAds.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {
using namespace screen;

void UIManager::describe(Describe<UIManager>& d) {
    d.field("PhoneImags", &UIManager::PhoneImags).field("PhoneImags2", &UIManager::PhoneImags2)
        .state("quorvatwon", &UIManager::quorvatwon).state("moneytakenwon", &UIManager::moneytakenwon)
        .state("lostwon", &UIManager::lostwon).state("gameFormat", &UIManager::gameFormat)
        .state("ses", &UIManager::ses).state("sound", &UIManager::sound).state("nick", &UIManager::nick)
        .field("GameProc", &UIManager::GameProc).field("lozengeSprites", &UIManager::lozengeSprites)
        .field("moneyTreeSprites", &UIManager::moneyTreeSprites).field("lozengePanel", &UIManager::lozengePanel)
        .field("currentPrizePanel", &UIManager::currentPrizePanel).field("moneyTreePanel", &UIManager::moneyTreePanel)
        .field("millionWinPanel", &UIManager::millionWinPanel).field("phonePanel", &UIManager::phonePanel)
        .field("audiencePanel", &UIManager::audiencePanel).field("expertPanel", &UIManager::expertPanel)
        .field("jokerSatPanel", &UIManager::jokerSatPanel).field("jokerSatPanel_eng", &UIManager::jokerSatPanel_eng)
        .field("panel_nomoney", &UIManager::panel_nomoney).field("panel_nomoney_eng", &UIManager::panel_nomoney_eng)
        .field("panel_lostads", &UIManager::panel_lostads).field("phoneDialogText", &UIManager::phoneDialogText)
        .field("expertDialogText", &UIManager::expertDialogText)
        .field("currentPrizeSprite", &UIManager::currentPrizeSprite).field("totalPrizeSprite", &UIManager::totalPrizeSprite)
        .field("confetti", &UIManager::confetti).field("genderSprites", &UIManager::genderSprites)
        .field("frameSprites", &UIManager::frameSprites).field("frameBackSprites", &UIManager::frameBackSprites)
        .field("moneyTreeAnimator", &UIManager::moneyTreeAnimator).state("gamestarted", &UIManager::gamestarted)
        .state("currentlyHighlightedAnswer", &UIManager::currentlyHighlightedAnswer)
        .state("canCloseAudiencePanel", &UIManager::canCloseAudiencePanel)
        .state("allAnswersAreDisplayed", &UIManager::allAnswersAreDisplayed)
        .state("x2JokerUsing", &UIManager::x2JokerUsing).field("lozengoUp", &UIManager::lozengoUp)
        .state("timer_game", &UIManager::timer_game).field("timeEndPanel", &UIManager::timeEndPanel)
        .state("ausources", &UIManager::ausources).field("sound_btns", &UIManager::sound_btns)
        .field("loadingbar", &UIManager::loadingbar).field("txt_timer", &UIManager::txt_timer)
        .field("back_logo_green", &UIManager::back_logo_green).field("back_logo_orange", &UIManager::back_logo_orange)
        .field("back_logo_red", &UIManager::back_logo_red).field("pressed_image", &UIManager::pressed_image)
        .state("x", &UIManager::x).state("y", &UIManager::y).state("joker_using", &UIManager::joker_using)
        .state("set_money_taken", &UIManager::set_money_taken).state("jokers_valuesx", &UIManager::jokers_valuesx)
        .field("jokerler", &UIManager::jokerler).state("jokers_usar", &UIManager::jokers_usar)
        .state("question_chooser", &UIManager::question_chooser).field("jokers_images", &UIManager::jokers_images)
        .state("wrongansw1", &UIManager::wrongansw1).state("wrongansw2", &UIManager::wrongansw2)
        .state("answergiven", &UIManager::answergiven).field("satin_als", &UIManager::satin_als)
        .field("satin_als_eng", &UIManager::satin_als_eng).field("audieprice", &UIManager::audieprice)
        .field("phoneprice", &UIManager::phoneprice).field("fiftyprice", &UIManager::fiftyprice)
        .field("iksikprice", &UIManager::iksikprice).field("changprice", &UIManager::changprice)
        .field("questprice", &UIManager::questprice).field("experprice", &UIManager::experprice)
        .field("eyeseprice", &UIManager::eyeseprice).state("jokeral", &UIManager::jokeral)
        .state("bought", &UIManager::bought).state("jokerpenopen", &UIManager::jokerpenopen)
        .state("counter", &UIManager::counter).field("counter_text", &UIManager::counter_text)
        .state("rewardcounter", &UIManager::rewardcounter).state("max_no", &UIManager::max_no)
        .field("languages", &UIManager::languages).state("langwhich", &UIManager::langwhich)
        .state("timer_p_on", &UIManager::timer_p_on).field("panel_noquestion", &UIManager::panel_noquestion)
        .field("panel_backconfirm", &UIManager::panel_backconfirm).field("mysteryNotice", &UIManager::mysteryNotice)
        .field("vexods", &UIManager::vexods);
    d.method("AnswerButton", &UIManager::AnswerButton)
        .method("HighLightAnswer", &UIManager::HighLightAnswer)
        .method("UnhighLightAnswer", &UIManager::UnhighLightAnswer)
        .method("Exit", &UIManager::Exit).method("Back", &UIManager::Back).method("Menu", &UIManager::Menu)
        .method("Replay", &UIManager::Replay).method("StartGame", &UIManager::StartGame)
        .method("ClassicModeChosed", &UIManager::ClassicModeChosed)
        .method("SuperMModeChosed", &UIManager::SuperMModeChosed)
        .method("SetFinalAnswer", &UIManager::SetFinalAnswer).method("timer_start", &UIManager::timer_start)
        .method("time_ended", &UIManager::time_ended).method("language_fix", &UIManager::language_fix)
        .method("sound_fix", &UIManager::sound_fix).method("OnPostScore", &UIManager::OnPostScore)
        .method("ResetMoneyTreePanel", &UIManager::ResetMoneyTreePanel)
        .method("money_taken", &UIManager::money_taken).method("CloseLozengePanel", &UIManager::CloseLozengePanel)
        .method("ShowMoneyTreePanel", &UIManager::ShowMoneyTreePanel)
        .method("CloseMoneyTreePanel", &UIManager::CloseMoneyTreePanel)
        .method("HighlightQuestiontPrize", &UIManager::HighlightQuestiontPrize)
        .method("MoneyTreeStartAnimation", &UIManager::MoneyTreeStartAnimation)
        .method("time_end_ads_devam", &UIManager::time_end_ads_devam)
        .method("after_lostads_win", &UIManager::after_lostads_win)
        .method("resTimeAndContinue", &UIManager::resTimeAndContinue)
        .method("oyver", &UIManager::oyver).method("othergames", &UIManager::othergames)
        .method("RequestReview", &UIManager::RequestReview)
        .method("TimeUpMenu", &UIManager::TimeUpMenu).method("TimeUpReplay", &UIManager::TimeUpReplay)
        .method("BackConfirm", &UIManager::BackConfirm).method("BackCancel", &UIManager::BackCancel);
    describeJokers(d);
    describePurchase(d);
}

UIManager::UIManager() = default;

void UIManager::setLook(int k, LozengeLook look) {
    size_t entry = look == LozengeLook::Wrong ? (leftHand(k) ? 8 : 9) : static_cast<size_t>(look) + (leftHand(k) ? 0 : 4);
    Node& n = lozenge(k).node;
    if (n.image() && entry < lozengeSprites.size()) n.image()->sprite = lozengeSprites[entry];
}

void UIManager::Awake() {
    views_ = std::make_unique<Views>(Views{
        LozengePanelView::bind(PanelBinder(*this, "lozengePanel", lozengePanel)),
        CurrentPrizeView::bind(PanelBinder(*this, "currentPrizePanel", currentPrizePanel)),
        MoneyTreeView::bind(PanelBinder(*this, "moneyTreePanel", moneyTreePanel)),
        MillionWinView::bind(PanelBinder(*this, "millionWinPanel", millionWinPanel)),
        UpperBarView::bind(PanelBinder(*this, "lozengoUp", lozengoUp)),
        AudienceView::bind(PanelBinder(*this, "audiencePanel", audiencePanel)),
        CallPanelView::bind(PanelBinder(*this, "phonePanel", phonePanel), true),
        CallPanelView::bind(PanelBinder(*this, "expertPanel", expertPanel), false),
        TimeEndView::bind(PanelBinder(*this, "timeEndPanel", timeEndPanel)),
        PurchaseNoticeView::bind(PanelBinder(*this, "panel_nomoney", panel_nomoney)),
        PurchaseNoticeView::bind(PanelBinder(*this, "panel_nomoney_eng", panel_nomoney_eng)),
        BackConfirmView::bind(PanelBinder(*this, "panel_backconfirm", panel_backconfirm)),
    });
}

void UIManager::Start() {
    timer_p_on = false;
    if (shell::english()) {
        langwhich = 1;
        language_fix();
    } else {
        langwhich = 0;
    }
    applyProfilePictures(view().upperBar.pictures);
    set_money_taken = true;
    ausources.clear();
    if (GameProc)
        for (auto& src : GameProc->node().audioSources()) ausources.push_back(src.get());
    cues_.bind(ausources.size() > 2 ? ausources[2] : nullptr);
    sound_fix();
    set_jokers();
    y = 0.1f;
    x = false;
    ready_ = true;
}

void UIManager::applyProfilePictures(const ProfilePictures& pictures) {
    auto put = [&](Node& n, const std::vector<SpriteRef>& list, int index) {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            Log::error("no picture " + std::to_string(index) + " for " + n.path());
            return;
        }
        n.image()->sprite = list[static_cast<size_t>(index)];
    };
    int avatar = Prefs().getInt(profile::kAvatar), frame = Prefs().getInt(profile::kFrame);
    put(pictures.avatar, genderSprites, avatar);
    put(pictures.frame, frameSprites, frame);
    put(pictures.frameBack, frameBackSprites, frame);
}

void UIManager::Update() {
    if (!ready_) return;  // Start failed (logged there)
    const float dt = Time::deltaTime();
    if (!x) {
        y -= dt;
        if (y < 0) {
            x = true;
            lozengePanel->SetActive(true);
            if (GameProc) GameProc->StartGame();
        }
    }
    if (!gamestarted && allAnswersAreDisplayed && !jokerpenopen) {
        gamestarted = true;
        timer_start();
    }
    if (gamestarted && allAnswersAreDisplayed && !joker_using && !backConfirmOpen()) {
        const float before = timer_game;
        timer_game -= dt;
        if (lastSecondsTick(before, timer_game)) cues_.play(ScreenCues::Tick);
        if (timer_game >= 0) {
            // The text changes once a second: format only then, not every frame.
            int whole = static_cast<int>(std::lround(timer_game));
            if (txt_timer && whole != shownSeconds_) {
                shownSeconds_ = whole;
                txt_timer->setText(Culture::format(timer_game, "0"));
            }
            if (loadingbar) {
                loadingbar->fillAmount = timer_game / 30.0f;
                loadingbar->color = timer_game >= 20 ? back_logo_green : timer_game >= 10 ? back_logo_orange : back_logo_red;
            }
        } else {
            time_ended();
        }
    }
    if (!rewardcounter) {
        const char* prefix = shell::tr_en(langwhich, "ÖDÜL: $", "REWARD: $");
        if (counter < static_cast<float>(max_no)) {
            counter += dt * static_cast<float>(max_no);
            if (counter_text) counter_text->setText(prefix + Culture::format(counter, "0"));
        } else {
            counter = static_cast<float>(max_no);
            if (counter_text) counter_text->setText(prefix + Culture::format(counter, "0"));
            rewardcounter = true;
        }
    }
}

void UIManager::timer_start() {
    timer_game = 30;
    shownSeconds_ = 30;
    if (txt_timer) txt_timer->setText("30");
}

void UIManager::time_ended() {
    cues_.play(ScreenCues::TimeUp);
    timer_p_on = true;
    gamestarted = false;
    if (timeEndPanel) timeEndPanel->SetActive(true);
    start(timeUpPanelWakes());
}

// The time-up panel's controls ignore taps for its first half second, so a tap meant for an
// answer at the last moment does not end the run.
Task UIManager::timeUpPanelWakes() {
    const TimeEndView& t = view().timeEnd;
    const std::array<Node*, 3> controls{&t.menu, &t.replay, &t.moreTime};
    for (Node* c : controls) c->button()->interactable = false;
    co_await seconds(kTimeUpDeafness);
    for (Node* c : controls) c->button()->interactable = true;
}

void UIManager::ShowQuestion(const std::string& questionText, const std::array<std::string, 4>& answers) {
    setText(view().question.questionText, questionText);
    lozengePanel->SetActive(true);
    if (lozengoUp) lozengoUp->SetActive(true);
    clearKeptResults();  // also after a question change: what the jokers left was about the old one
    showQuestionLine();
    const std::string culture = shell::culture(langwhich);
    for (int k = 1; k <= 4; ++k) {
        Lozenge l = lozenge(k);
        setText(&l.text, Culture::toUpper(answers[static_cast<size_t>(k - 1)], culture));
        // Every new question can be answered on all four lozenges again, also on the one a
        // double answer's wrong first pick took away.
        l.node.SetActive(true);
        l.control.SetActive(true);
        if (l.control.button()) l.control.button()->interactable = true;
    }
}

// A pick counts only once all four answers are on screen and no panel joker runs: an answer
// taken while the others are still appearing, or during a call or a poll, would be judged
// while the joker's panel, music and timer freeze carry on into the next question.
void UIManager::AnswerButton(int n) {
    if (!GameProc || GameProc->state != State::WAITING_ANSWER || n < 1 || n > 4) return;
    if (!allAnswersAreDisplayed || joker_using) return;
    gamestarted = false;
    answergiven = true;
    currentlyHighlightedAnswer = 0;
    SetFinalAnswer(n);
    cues_.play(ScreenCues::Pick);
    GameProc->AnswerSelected(n);
}

void UIManager::SetFinalAnswer(int n) {
    if (n < 1 || n > 4) return;
    if (Animator* a = lozengePanel->animator()) a->setEnabled(false);
    allAnswersAreDisplayed = false;
    setLook(n, LozengeLook::Picked);
    Lozenge l = lozenge(n);
    // The press tint goes with the pick: the picked look, and the verdict's after it, show as they are.
    if (Image* im = l.node.image()) im->color = kWhite;
    // Letter and answer both in black: white would not read on the amber of the picked look.
    setColour(&l.letter, kBlack);
    setColour(&l.text, kBlack);
    if (x2JokerUsing) {
        l.control.SetActive(false);
        x2JokerUsing = false;
        joker_using = false;
    } else {
        for (int k = 1; k <= 4; ++k)
            if (Button* b = lozenge(k).control.button()) b->interactable = false;
    }
}

// The highlight follows the pointer only while a pick can be made: once an answer is picked,
// a pointer leaving it must not take away its picked look during the suspense.
void UIManager::HighLightAnswer(int n) {
    if (n < 1 || n > 4 || (GameProc && GameProc->state != State::WAITING_ANSWER)) return;
    setLook(n, LozengeLook::Highlighted);
    setColour(&lozenge(n).text, kWhite);
}

void UIManager::UnhighLightAnswer(int n) {
    if (n < 1 || n > 4 || (GameProc && GameProc->state != State::WAITING_ANSWER)) return;
    setLook(n, LozengeLook::Normal);
    setColour(&lozenge(n).text, kWhite);
}

void UIManager::OnKey(std::string_view key) {
    if (!ready_) return;
    // A-D and 1-4 pick an answer by pressing its lozenge, so a key obeys what a finger obeys:
    // a hidden, covered or locked lozenge does not take it.
    static constexpr std::pair<std::string_view, int> kKeys[] = {
        {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
        {"Keypad 1", 1}, {"Keypad 2", 2}, {"Keypad 3", 3}, {"Keypad 4", 4}};
    for (auto [name, k] : kKeys) {
        if (key == name) {
            Engine::get().input().press(scene(), lozenge(k).control);
            return;
        }
    }
    // Escape and the back key press BACK, or "no" while BACK's question is open.
    if (key == "Escape" || key == "AC Back")
        Engine::get().input().press(scene(), backConfirmOpen() ? view().backConfirm.no : view().upperBar.back);
}

void UIManager::leaveTo(const std::string& sceneName) {
    // The advert banner goes before every scene change.
    if (vexods) vexods->Destroyer();
    SceneManager::LoadScene(sceneName);
}

void UIManager::Exit() { leaveTo("main"); }

// While a question waits BACK asks first, as leaving forfeits the run. While a walk-away's or a
// time-out's answer is on show it does nothing: the result (and its credit) is on its way.
void UIManager::Back() {
    if (verdictMoment_) return;
    if (GameProc && GameProc->state == State::WAITING_ANSWER && panel_backconfirm) {
        show(panel_backconfirm);
        return;
    }
    leaveTo("main");
}
void UIManager::Menu() { leaveTo("main"); }

void UIManager::Replay() {
    Prefs().setInt(profile::kLostAds, 1);
    leaveTo("Start");
}

void UIManager::StartGame() { if (GameProc) GameProc->StartGame(); }
void UIManager::ClassicModeChosed() { if (GameProc) GameProc->StartGame(); }

void UIManager::sound_fix() {
    int music = Prefs().getInt(profile::kMusicSwitch);
    int sounds = Prefs().getInt(profile::kSoundSwitch);
    if (!ausources.empty() && (music == 0 || music == 1)) ausources[0]->setVolume(music == 1 ? 0.0f : 0.5f);
    for (size_t i = 1; i < std::min<size_t>(3, ausources.size()); ++i)
        if (sounds == 0 || sounds == 1) ausources[i]->setVolume(sounds == 1 ? 0.0f : 1.0f);
}

void UIManager::OnPostScore(int amount) { profile::addScore(amount); }

namespace {
// The English texts by position in `languages`; the Turkish ones are laid out in the scene.
constexpr shell::Label kEnglishLabels[] = {
    {0, "BUY JOKER"},       {1, "WITHDRAW"},    {2, "x2 REWARD"},  {3, "MAIN MENU"},
    {4, "CONGRATULATIONS x2 WON."},             {5, "SECOND CHANCE"}, {6, "MAIN MENU"},
    {7, "CONTINUE"},        {8, "x2 REWARD"},   {9, "MAIN MENU"},  {10, "x2 REWARD"},
    {11, "CONGRATULATIONS x2 WON."},            {12, "ZENTROVAN"},
    {13, "Watch ad to win 1 more chance!"},     {14, "WRONG ANSWER"}, {15, "WIN"},
    {16, "BACK"},           {17, "PLAY AGAIN"}, {18, "PLAY AGAIN"}, {19, "PLAY AGAIN"},
    // Texts the screen shows beyond the table above.
    {20, "TIME IS UP"},     {21, "CONGRATULATIONS"}, {22, "NO QUESTION COULD BE LOADED"},
    {23, "The question bank could not be read. The run ends without a prize."},
    {24, "MAIN MENU"},
    {25, "DID YOU KNOW?"}, {26, "DID YOU KNOW?"}, {27, "LEAVE THE GAME?"},
    {28, "What you have won in this game is lost."}, {29, "YES"}, {30, "NO"},
    {31, "There is no used joker to bring back."},
};
}  // namespace

void UIManager::language_fix() { shell::applyLabels(kEnglishLabels, languages); }

}  // namespace zv
