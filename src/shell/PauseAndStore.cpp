// Three small services of the game screen: leaving the application while a question waits ends
// the run, the store links, and the one-time review prompt.
#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Review.h"
#include "platform/Settings.h"
#include "platform/Web.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"

namespace zv {

// Called both when the application goes away and when it comes back. A question left waiting
// ends the run without credit; adverts and the time-end panel set timer_p_on, so watching one
// (or looking away from the time-out) keeps the run.
void UIManager::OnApplicationPause(bool) {
    if (!ready_ || !GameProc) return;
    if (GameProc->state == State::WAITING_ANSWER && !timer_p_on) leaveTo("main");
}

// Both open the game's own store page (the menu's other-games control opens the maker's page).
void UIManager::oyver() { Web::openURL(Settings::text(Settings::kStorePage)); }
void UIManager::othergames() { Web::openURL(Settings::text(Settings::kStorePage)); }

// The result panel's task has set "ask_oy" before calling this, so a failed request is never
// made again.
void UIManager::RequestReview() {
    reviewRequest_ = review::ReviewManager().RequestReviewFlow();
    start(launchReview());
}

// The request lives on the screen, not in the task's frame: the wait only reads it.
Task UIManager::launchReview() {
    co_await until([this] { return reviewRequest_->isDone; });
    if (!reviewRequest_->error.empty()) {
        Log::info("review prompt: " + reviewRequest_->error);
        co_return;
    }
    review::ReviewManager().LaunchReviewFlow(reviewRequest_->info);
}

}  // namespace zv
