// Outcomes of a question on the game screen: the blinking reveal, the current-prize panel and
// the money tree, the walk-away, the second-chance offer and the result panels that credit a run.
#include "platform/Animator.h"
#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {
using namespace screen;
namespace {
const Color kRed = Color::rgb(230, 50, 50);
const Color kGreen = Color::rgb(60, 210, 80);

bool guaranteedRow(int question) { return question == 5 || question == 10 || question == 15; }
}  // namespace

Task UIManager::blinkCorrect(int k, int times, LozengeLook rest, bool whiteLetter) {
    for (int i = 0; i < times; ++i) {
        setLook(k, LozengeLook::Correct);
        if (whiteLetter) setColour(&lozenge(k).letter, kWhite);
        setColour(&lozenge(k).text, kBlack);
        co_await seconds(0.2);
        setLook(k, rest);
        setColour(&lozenge(k).text, kWhite);
        co_await seconds(0.2);
    }
}

// A question won, as one task from the verdict to the next question: the blink (1.2 s), the
// prize panel (1 s), the money tree with the new row lit (1 s), its closing (0.25 s), and then
// the next question loads. Each step awaits the one after it; the top prize ends it early.
Task UIManager::CorrectAnswer(int k, std::string profit) {
    co_await blinkCorrect(k, 3, LozengeLook::Picked, false);
    CloseLozengePanel();
    co_await ShowCurrentPrizePanel(std::move(profit), false);
}

Task UIManager::WrondAnswer(int c, std::string totalWining) {
    if (Prefs().getInt(profile::kLostAds) == 1) {
        Prefs().setInt(profile::kLostAds, 0);
        show(panel_lostads);
        co_return;
    }
    co_await blinkCorrect(c, 5, LozengeLook::Normal, true);
    setLook(c, LozengeLook::Correct);
    setColour(&lozenge(c).text, kBlack);
    co_await seconds(0.5);
    CloseLozengePanel();
    co_await ShowCurrentPrizePanel(std::move(totalWining), true);
}

// Refused, like a pick, while a panel joker runs: a call closes the money tree and the prize
// panel a moment after it opens, which would take the result view of a walk-away with them.
void UIManager::money_taken() {
    if (!allAnswersAreDisplayed || joker_using || !GameProc) return;
    GameProc->state = State::MONEY_TAKEN;
    gameFormat = std::make_unique<ClassicGameFormat>();
    std::string profit = walkAwayAmount(*gameFormat, GameProc->currentQuestionNumber);
    set_money_taken = false;
    CloseLozengePanel();
    start(ShowCurrentPrizePanel(std::move(profit), true));
}

void UIManager::CloseLozengePanel() {
    gamestarted = false;
    if (Animator* a = lozengePanel->animator()) a->setEnabled(true);
    allAnswersAreDisplayed = false;
    lozengePanel->SetActive(false);
    show(lozengoUp, false);
    show(lozengePanel->child(2)->child(0));
    for (int k = 1; k <= 4; ++k) {
        setLook(k, LozengeLook::Normal);
        Lozenge l = lozenge(k);
        show(&l.letter);
        show(&l.text);
        setColour(&l.letter, kLetterColour);
        setColour(&l.text, kWhite);
    }
}

void UIManager::ShowNoQuestionPanel() {
    CloseLozengePanel();
    show(moneyTreePanel, false);
    show(currentPrizePanel, false);
    show(timeEndPanel, false);
    if (!panel_noquestion) Log::error("UIManager: the scene has no panel_noquestion to end the run on");
    show(panel_noquestion);
}

std::string UIManager::composeTitle() {
    nick = Prefs().getString(profile::kNick);
    return Culture::toUpper(nick, shell::culture(langwhich)) + shell::tr_en(langwhich, " TOPLAM KAZANÇ", " TOTAL PRIZE");
}

Task UIManager::ShowCurrentPrizePanel(std::string profit, bool isGameOver) {
    Node* p = currentPrizePanel;
    setText(child(p, 2), profit);
    if (GameProc && GameProc->state == State::MILLION_WON) {
        show(millionWinPanel);
        profile::creditTopPrize();
        nick = Prefs().getString(profile::kNick);
        setText(child(millionWinPanel, 2), nick);
        if (millionWinPanel) applyProfilePictures(*millionWinPanel, 8, 9, 10);
        quorvatwon = true;
        co_await seconds(5);
        GameProc->state = State::GAME_IS_NOT_STARTED;
        co_return;
    }
    if (isGameOver) {
        Node* report = child(p, 20);
        show(report);
        setText(child(report, 3), shell::tr_en(langwhich, "Hata Bildir!", "Report Error!"));
        const int n = GameProc ? GameProc->currentQuestionNumber : 1;
        if (set_money_taken) {
            for (size_t c : {3, 0, 7, 12, 16, 17, 18, 19}) show(child(p, c));
        } else {
            for (size_t c : {3, 0, 7, 16, 17, 18, 12, 19}) show(child(p, c));
        }
        if (p) applyProfilePictures(*p, 16, 17, 18);
        setText(child(p, 3), composeTitle());
        if (set_money_taken) {
            int amount = n <= 5 ? 0 : n <= 10 ? 1000 : 32000;
            const char* text = n <= 5    ? shell::tr_en(langwhich, "ÖDÜL $0", "REWARD $0")
                               : n <= 10 ? shell::tr_en(langwhich, "ÖDÜL $1.000", "REWARD $1.000")
                                         : shell::tr_en(langwhich, "ÖDÜL $32.000", "REWARD $32.000");
            setText(child(p, 7), text);
            setColour(child(p, 7), amount == 0 ? kRed : kGreen);
            show(child(p, 11), amount != 0);
            if (amount) profile::creditMoney(amount);
        } else {
            setColour(child(p, 7), n == 1 ? kRed : kGreen);
            show(child(p, 13), n >= 2);
            setText(child(p, 7), std::string(shell::tr_en(langwhich, "ÖDÜL: $", "REWARD: $")) + profit);
            int amount = 0;
            try {
                amount = std::stoi(profit);
            } catch (const std::exception&) {
                amount = 0;
            }
            profile::creditMoney(amount);
        }
        show(p);
        co_await seconds(3);
        if (Prefs().getInt(profile::kAskReview) == 0) {
            Prefs().setInt(profile::kAskReview, profile::kDone);
            RequestReview();
        }
        co_return;
    }
    show(moneyTreePanel);
    show(p);
    timer_game = 30;
    if (txt_timer) txt_timer->setText("30");
    if (loadingbar) {
        loadingbar->color = back_logo_green;
        loadingbar->fillAmount = 1;
    }
    co_await seconds(1);
    co_await ShowMoneyTreePanel();
}

Task UIManager::ShowMoneyTreePanel() {
    if (GameProc) HighlightQuestiontPrize(GameProc->currentQuestionNumber);
    show(moneyTreePanel);
    for (size_t c : {3, 0, 7, 17, 18}) show(child(currentPrizePanel, c), false);
    if (!GameProc || GameProc->state != State::CORRECT_ANSWER) co_return;
    co_await seconds(1);
    co_await CloseMoneyTreePanel();
}

void UIManager::HighlightQuestiontPrize(int n) {
    if (n < 1 || n > 15) return;
    Node* row = child(moneyTreePanel, static_cast<size_t>(18 - n));
    show(child(row, 0));
    show(child(row, 1));
    setColour(child(row, 2), kBlack);
    show(child(row, 3));
}

Task UIManager::CloseMoneyTreePanel() {
    if (moneyTreeAnimator) moneyTreeAnimator->Play("MoneyTreeClose");
    co_await seconds(0.25);
    for (int q = 1; q <= 15; ++q) {
        Node* text = child(child(moneyTreePanel, static_cast<size_t>(18 - q)), 2);
        show(text);
        setColour(text, guaranteedRow(q) ? kWhite : kLetterColour);
    }
    for (size_t i = 0; i < 3; ++i) {
        Node* icon = child(moneyTreePanel, i);
        if (icon && icon->scale == 1.35f) {
            icon->scale = 1;
            if (icon->image() && 3 * i + 1 < moneyTreeSprites.size()) icon->image()->sprite = moneyTreeSprites[3 * i + 1];
        }
    }
    show(moneyTreePanel, false);
    show(currentPrizePanel, false);
    if (GameProc && GameProc->state == State::CORRECT_ANSWER) {
        if (GameProcess::isPaused) GameProc->continuePoint = [g = GameProc] { g->LoadQuestion(); };
        else GameProc->LoadQuestion();
    }
}

void UIManager::ResetMoneyTreePanel() {
    const auto& rows = GameFormat::moneyTreeUa();
    for (size_t c = 3; c <= 17; ++c) {
        Node* row = child(moneyTreePanel, c);
        show(child(row, 3), false);
        setText(child(row, 2), rows[c - 3]);
    }
}

// The sweep colours child 1 of each row while every other money-tree step colours the prize
// text at child 2; child 1 (the tile) holds no text, so those colour steps change nothing on
// screen. Kept on purpose: the sweep leaves the prize texts in the colours that the reset and the
// close give them.
Task UIManager::MoneyTreeStartAnimation() {
    show(moneyTreePanel);
    co_await seconds(0.5);
    for (int i = 15; i >= 1; --i) {
        Node* row = child(moneyTreePanel, static_cast<size_t>(i + 2));
        show(child(row, 0));
        setColour(child(row, 1), kBlack);
        co_await seconds(0.3);
        if (i != 1) show(child(row, 0), false);
        setColour(child(row, 1), (i == 1 || i == 6 || i == 11) ? kWhite : kLetterColour);
    }
    Node* top = child(moneyTreePanel, 3);
    setColour(child(top, 1), kWhite);
    co_await seconds(0.5);
    show(child(top, 0), false);
    setColour(child(top, 1), kWhite);
    start(HighlightLifeline(1));
    co_await seconds(0.5);
    start(UnhighlightLifeline(1));
    start(HighlightLifeline(2));
    co_await seconds(0.5);
    start(UnhighlightLifeline(2));
    start(HighlightLifeline(3));
    co_await seconds(0.5);
    start(UnhighlightLifeline(3));
}

}  // namespace zv
