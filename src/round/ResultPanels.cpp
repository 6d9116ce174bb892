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
const Color kRed = Color::rgb(255, 92, 92);
const Color kGreen = Color::rgb(60, 210, 80);
// The highlight of the row just won carries a black prize; the rows climbed before it keep a
// dark bronze bar, on which their gold or white prize stays readable.
const Color kCurrentRow = Color::rgb(255, 255, 255, 235);
const Color kClimbedRow = Color::rgb(80, 56, 28, 235);

bool guaranteedRow(int question) { return question == 5 || question == 10 || question == 15; }
}  // namespace

// The tick stays on the right answer while its colour blinks. On the picked look the answer text
// stays black, as the pick made it: white would not read on the amber.
Task UIManager::blinkCorrect(int k, int times, LozengeLook rest, bool whiteLetter) {
    const Color restText = rest == LozengeLook::Picked ? kBlack : kWhite;
    for (int i = 0; i < times; ++i) {
        setLook(k, LozengeLook::Correct);
        if (whiteLetter) setColour(&lozenge(k).letter, kWhite);
        setColour(&lozenge(k).text, kBlack);
        co_await seconds(0.2);
        setLook(k, rest);
        setColour(&lozenge(k).text, restText);
        co_await seconds(0.2);
    }
}

// A question won, as one task from the verdict to the next question: the blink (1.2 s), the
// prize panel (1 s), the money tree with the new row lit (1 s), its closing (0.25 s), and then
// the next question loads. Each step awaits the one after it; the top prize ends it early.
Task UIManager::CorrectAnswer(int k, std::string profit) {
    markRightAnswer(k);
    co_await blinkCorrect(k, 3, LozengeLook::Picked, false);
    CloseLozengePanel();
    co_await ShowCurrentPrizePanel(std::move(profit), false);
}

// The verdict shows first: the pick red with a cross, the right answer green with a tick. The
// second-chance card comes a moment later, so that the board has been seen.
Task UIManager::WrondAnswer(int c, std::string totalWining) {
    if (GameProc && GameProc->answerButtonNo != c) markWrongPick(GameProc->answerButtonNo);
    markRightAnswer(c);
    if (Prefs().getInt(profile::kLostAds) == 1) {
        Prefs().setInt(profile::kLostAds, 0);
        co_await seconds(kWrongVerdictMoment);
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
    // The question is over at the press: no timer, joker or pick while its answer shows.
    gamestarted = false;
    allAnswersAreDisplayed = false;
    for (int k = 1; k <= 4; ++k)
        if (Button* b = lozenge(k).control.button()) b->interactable = false;
    cues_.play(ScreenCues::WalkAway);
    start(walkAwayVerdict(std::move(profit)));
}

void UIManager::CloseLozengePanel() {
    gamestarted = false;
    if (Animator* a = lozengePanel->animator()) a->setEnabled(true);
    allAnswersAreDisplayed = false;
    lozengePanel->SetActive(false);
    show(lozengoUp, false);
    show(view().question.questionText);
    clearKeptResults();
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
    const CurrentPrizeView& p = view().currentPrize;
    setText(p.prize, profit);
    if (GameProc && GameProc->state == State::MILLION_WON) {
        show(p.didYouKnowWon, false);
        show(p.didYouKnow, false);
        show(millionWinPanel);
        profile::creditTopPrize();
        nick = Prefs().getString(profile::kNick);
        setText(view().millionWin.nick, nick);
        applyProfilePictures(view().millionWin.pictures);
        quorvatwon = true;
        co_await seconds(5);
        GameProc->state = State::GAME_IS_NOT_STARTED;
        co_return;
    }
    if (isGameOver) {
        show(p.report);
        setText(p.reportLabel, shell::tr_en(langwhich, "Hata Bildir!", "Report Error!"));
        const int n = GameProc ? GameProc->currentQuestionNumber : 1;
        for (Node* part : p.resultParts()) show(part);
        applyProfilePictures(p.pictures);
        setText(p.title, composeTitle());
        showDidYouKnow(true);
        if (set_money_taken) {
            cues_.play(ScreenCues::ResultLost);
            int amount = n <= 5 ? 0 : n <= 10 ? 1000 : 32000;
            const char* text = n <= 5    ? shell::tr_en(langwhich, "ÖDÜL $0", "REWARD $0")
                               : n <= 10 ? shell::tr_en(langwhich, "ÖDÜL $1.000", "REWARD $1.000")
                                         : shell::tr_en(langwhich, "ÖDÜL $32.000", "REWARD $32.000");
            setText(p.reward, text);
            setColour(p.reward, amount == 0 ? kRed : kGreen);
            show(p.doubleAfterLoss, amount != 0);
            if (amount) profile::creditMoney(amount);
        } else {
            cues_.play(ScreenCues::ResultWalkAway);
            setColour(p.reward, n == 1 ? kRed : kGreen);
            show(p.doubleAfterWalkAway, n >= 2);
            setText(p.reward, std::string(shell::tr_en(langwhich, "ÖDÜL: $", "REWARD: $")) + profit);
            int amount = 0;
            try {
                amount = std::stoi(profit);
            } catch (const std::exception&) {
                amount = 0;
            }
            profile::creditMoney(amount);
        }
        show(currentPrizePanel);
        co_await seconds(3);
        if (Prefs().getInt(profile::kAskReview) == 0) {
            Prefs().setInt(profile::kAskReview, profile::kDone);
            RequestReview();
        }
        co_return;
    }
    showDidYouKnow(false);
    matchMoneyTreeIcons();
    show(moneyTreePanel);
    show(currentPrizePanel);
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
    matchMoneyTreeIcons();
    show(moneyTreePanel);
    // The prize text stays. So do the frame background and the two controls: only a result
    // shows them, and no question follows a result.
    const CurrentPrizeView& p = view().currentPrize;
    for (Node* part : {&p.title, &p.backdrop, &p.reward, &p.pictures.avatar, &p.pictures.frame}) show(part, false);
    if (!GameProc || GameProc->state != State::CORRECT_ANSWER) co_return;
    co_await seconds(1);
    co_await CloseMoneyTreePanel();
}

void UIManager::HighlightQuestiontPrize(int n) {
    if (n < 1 || n > 15) return;
    const MoneyTreeRow& row = view().moneyTree.row(n);
    show(row.highlight);
    if (row.highlight.image()) row.highlight.image()->color = kCurrentRow;
    show(row.tile);
    setColour(row.prize, kBlack);
    show(row.marker);
}

Task UIManager::CloseMoneyTreePanel() {
    if (moneyTreeAnimator) moneyTreeAnimator->Play("MoneyTreeClose");
    co_await seconds(0.25);
    for (int q = 1; q <= 15; ++q) {
        const MoneyTreeRow& row = view().moneyTree.row(q);
        show(row.prize);
        setColour(row.prize, guaranteedRow(q) ? kWhite : kLetterColour);
        if (row.marker.activeSelf() && row.highlight.image()) row.highlight.image()->color = kClimbedRow;
    }
    for (size_t i = 0; i < 3; ++i) {
        Node* icon = view().moneyTree.icons[i];
        if (icon->scale == 1.35f) {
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
    // The ladder's texts run top prize first, as the rows do.
    for (int q = 1; q <= 15; ++q) {
        const MoneyTreeRow& row = view().moneyTree.row(q);
        show(row.marker, false);
        setText(row.prize, rows[static_cast<size_t>(15 - q)]);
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
        const MoneyTreeRow& row = view().moneyTree.row(16 - i);
        show(row.highlight);
        setColour(row.tile, kBlack);
        co_await seconds(0.3);
        if (i != 1) show(row.highlight, false);
        setColour(row.tile, (i == 1 || i == 6 || i == 11) ? kWhite : kLetterColour);
    }
    const MoneyTreeRow& top = view().moneyTree.row(15);
    setColour(top.tile, kWhite);
    co_await seconds(0.5);
    show(top.highlight, false);
    setColour(top.tile, kWhite);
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
