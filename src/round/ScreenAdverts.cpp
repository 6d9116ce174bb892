// The game screen's side of the advert rewards: more time after a time-out, and the second
// chance's new question.
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"

namespace zv {
using namespace screen;

// The more-time advert paid: the time-end panel trades its card and ways out for the continue
// control, and the music comes back.
void UIManager::time_end_ads_devam() {
    const TimeEndView& t = view().timeEnd;
    show(t.card, false);
    show(t.menu, false);
    show(t.replay, false);
    show(t.continueControl);
    if (GameProc) GameProc->UnPauseMusic();
}

// The second chance paid: a new question of the same number (loading raises it again).
void UIManager::after_lostads_win() {
    show(panel_lostads, false);
    CloseLozengePanel();
    if (!GameProc) return;
    GameProc->currentQuestionNumber -= 1;
    GameProc->state = State::GAME_IS_NOT_STARTED;
    GameProc->LoadQuestion();
}

// The continue control after the more-time advert: the panel is made ready for another time-out
// and the question goes on with a fresh 30 seconds.
void UIManager::resTimeAndContinue() {
    timer_p_on = false;
    const TimeEndView& t = view().timeEnd;
    show(t.card);
    show(t.menu);
    show(t.replay);
    show(t.continueControl, false);
    gamestarted = true;
    timer_game = 30;
    if (txt_timer) txt_timer->setText("30");
    show(timeEndPanel, false);
    timer_start();
}

}  // namespace zv
