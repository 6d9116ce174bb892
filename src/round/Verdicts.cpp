// What the screen shows once a question is decided: the right answer green with a tick, a wrong
// pick red with a cross, the right answer for a moment after a walk-away or a time-out, and what
// the question teaches. Also the line on the question card with its number and prize, and the
// question BACK asks while a question waits.
#include "platform/Culture.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"
#include "shell/Localisation.h"

namespace zv {
using namespace screen;

void UIManager::markRightAnswer(int k) {
    if (k < 1 || k > 4) return;
    setLook(k, LozengeLook::Correct);
    Lozenge l = lozenge(k);
    show(l.letter, false);  // the badge takes the letter's place
    setColour(l.text, kBlack);
    show(l.tick);
}

void UIManager::markWrongPick(int k) {
    if (k < 1 || k > 4) return;
    setLook(k, LozengeLook::Wrong);
    Lozenge l = lozenge(k);
    show(l.letter, false);
    setColour(l.text, kWhite);
    show(l.cross);
}

// The walk-away is decided at the press (the state, the amount); the result panel, which credits
// it, opens once the right answer has been seen.
Task UIManager::walkAwayVerdict(std::string profit) {
    verdictMoment_ = true;
    if (GameProc) markRightAnswer(GameProc->question.CorrectAnswer());
    co_await seconds(kRightAnswerMoment);
    verdictMoment_ = false;
    CloseLozengePanel();
    co_await ShowCurrentPrizePanel(std::move(profit), true);
}

// The time-up panel's more-time advert goes on with the same question, so its right answer is
// shown only once the player leaves: the panel goes, the answer shows, then the scene changes.
Task UIManager::timeUpVerdict(bool playAgain) {
    verdictMoment_ = true;
    show(timeEndPanel, false);
    // Nothing restarts the timer or takes a pick behind the answer on show.
    allAnswersAreDisplayed = false;
    gamestarted = false;
    for (int k = 1; k <= 4; ++k)
        if (Button* b = lozenge(k).control.button()) b->interactable = false;
    if (GameProc) markRightAnswer(GameProc->question.CorrectAnswer());
    co_await seconds(kRightAnswerMoment);
    verdictMoment_ = false;
    if (playAgain) Replay();
    else Menu();
}

void UIManager::TimeUpMenu() {
    if (!verdictMoment_) start(timeUpVerdict(false));
}

void UIManager::TimeUpReplay() {
    if (!verdictMoment_) start(timeUpVerdict(true));
}

void UIManager::showDidYouKnow(bool onResult) {
    const CurrentPrizeView& p = view().currentPrize;
    const std::string synopsis = GameProc ? GameProc->question.synopsis : std::string();
    Node& shown = onResult ? p.didYouKnow : p.didYouKnowWon;
    Node& other = onResult ? p.didYouKnowWon : p.didYouKnow;
    show(other, false);
    // The warm-up question teaches nothing: it has no synopsis.
    show(shown, !synopsis.empty());
    setText(onResult ? p.didYouKnowText : p.didYouKnowWonText, synopsis);
}

void UIManager::showQuestionLine() {
    if (!GameProc) return;
    const int n = GameProc->currentQuestionNumber;
    std::string prize;
    if (n >= 1 && n <= GameProc->gameFormat->QuestionCount())
        prize = Culture::format(GameProc->gameFormat->moneyTree[static_cast<size_t>(n - 1)], "C0", "en-US");
    setText(view().question.questionLine,
            std::string(shell::tr_en(langwhich, "SORU ", "QUESTION ")) + std::to_string(n) + "  ·  " + prize);
}

bool UIManager::backConfirmOpen() const { return panel_backconfirm && panel_backconfirm->activeSelf(); }

void UIManager::BackConfirm() {
    show(panel_backconfirm, false);
    leaveTo("main");
}

void UIManager::BackCancel() { show(panel_backconfirm, false); }

}  // namespace zv
