/*
 * Runs a quiz round as a state machine: a question is loaded, an answer is locked in, and after a
 * suspense delay a coroutine reveals whether it was right. The state field is the gate between
 * these steps, so a call that arrives in the wrong state is dropped. Results are handed to
 * UIManager coroutines, and the next question comes from a later LoadQuestion call. Two small
 * components beside it pass on animation events and final answer clicks, and JSON converters
 * expose the question and the ladder.
 */
#include "round/GameProcess.h"

#include "platform/Animator.h"
#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/CamerasBehaviour.h"

namespace zv {

// Questions 1 to 4 draw from band 1, 5 to 11 from band 2, and 12 onwards from band 3.
int bandForQuestion(int n) {
    if (n <= 4) return 1;
    if (n <= 11) return 2;
    return 3;
}

// isPaused is static, shared by every GameProcess, so it goes through a computed getter instead of
// a member pointer. continuePoint is a callable, so only whether one is set is reported.
void GameProcess::describe(Describe<GameProcess>& d) {
    d.field("UIman", &GameProcess::UIman)
        .state("question", &GameProcess::question)
        .computed("isPaused", [](const GameProcess&) { return GameProcess::isPaused; })
        .field("answerButtons", &GameProcess::answerButtons)
        .state("answerButtonNo", &GameProcess::answerButtonNo)
        .state("gameFormat", &GameProcess::gameFormat)
        .field("soundsAudioSource", &GameProcess::soundsAudioSource)
        .field("musicAudioSource", &GameProcess::musicAudioSource)
        .field("classicModeAudio", &GameProcess::classicModeAudio)
        .state("state", &GameProcess::state)
        .field("song_5", &GameProcess::song_5)
        .state("deactive_answer_button", &GameProcess::deactive_answer_button)
        .state("difficlutyLevel", &GameProcess::difficlutyLevel)
        .state("currentQuestionNumber", &GameProcess::currentQuestionNumber)
        .state("isAnswerAvailable", &GameProcess::isAnswerAvailable)
        .state("isLifeline5050JustUsed", &GameProcess::isLifeline5050JustUsed)
        .state("isLifeLineChangeJustUsed", &GameProcess::isLifeLineChangeJustUsed)
        .state("isLifeLinex2JustUsedd", &GameProcess::isLifeLinex2JustUsedd)
        .state("isLifeLineExpertJustUsedd", &GameProcess::isLifeLineExpertJustUsedd)
        .state("audioPath", &GameProcess::audioPath)
        .computed("continuePoint", [](const GameProcess& g) { return static_cast<bool>(g.continuePoint); })
        .state("pauseAudioTime", &GameProcess::pauseAudioTime)
        .state("questionUnavailable", &GameProcess::questionUnavailable);
    d.method("StartGame", &GameProcess::StartGame)
        .method("LetsPlayLD", &GameProcess::LetsPlayLD)
        .method("LoadQuestion", &GameProcess::LoadQuestion)
        .method("AnswerSelected", &GameProcess::AnswerSelected)
        .method("after_lostads_lost", &GameProcess::after_lostads_lost)
        .method("PlaySound", &GameProcess::PlaySound)
        .method("PlayMainTheme", &GameProcess::PlayMainTheme)
        .method("PlayLifeline5050Sound", &GameProcess::PlayLifeline5050Sound)
        .method("PlayLifelineAudienceMusic", &GameProcess::PlayLifelineAudienceMusic)
        .method("PlaySoundByNumber", &GameProcess::PlaySoundByNumber)
        .method("PauseMusic", &GameProcess::PauseMusic)
        .method("UnPauseMusic", &GameProcess::UnPauseMusic)
        .method("seskis", &GameProcess::seskis)
        .method("StopSound", &GameProcess::StopSound)
        .method("kill_dot_2", &GameProcess::kill_dot_2)
        .method("CheckIfMusicIsPlaying", &GameProcess::CheckIfMusicIsPlaying);
}

// The ladder is made again at every run start; having one from the outset keeps a question loaded
// some other way (a driver's call) from judging against no ladder at all.
GameProcess::GameProcess() : gameFormat(std::make_unique<ClassicGameFormat>()), audioPath("Music/Classic/") {}

void GameProcess::Start() { state = State::GAME_IS_NOT_STARTED; }

void GameProcess::StartGame() {
    isPaused = false;
    // With a run already under way, a repeated call does no more than lift the pause.
    if (currentQuestionNumber != 0) return;
    UIman->ResetMoneyTreePanel();
    gameFormat = std::make_unique<ClassicGameFormat>();
    difficlutyLevel = 1;
    if (musicAudioSource) musicAudioSource->Stop();
    playSlot(musicAudioSource, 11);
    LetsPlayLD();
}

// While paused this does nothing and stores nothing for later; nextQuestionOrDefer is the variant
// that remembers the request. StartGame clears the pause first, so its own call goes through.
void GameProcess::LetsPlayLD() {
    if (!isPaused) LoadQuestion();
}

void GameProcess::LoadQuestion() {
    // A run that ended for want of a question stays ended: a second load request (the money
    // tree's close and the correct-answer music both ask) must not bring a question back up
    // over the panel.
    if (questionUnavailable) return;
    // The counter and the label are set separately, so a new time limit has to be changed in both.
    UIman->timer_game = 30;
    if (UIman->txt_timer) UIman->txt_timer->setText("30");
    if (state == State::WAITING_ANSWER) return;  // a question is already up: the timer alone restarts
    state = State::WAITING_ANSWER;
    // A swapped question keeps its number, so the player stays on the same rung of the ladder and
    // PlaySound is not called again.
    if (!isLifeLineChangeJustUsed) {
        ++currentQuestionNumber;
        PlaySound();
    }
    isAnswerAvailable.fill(true);
    int band = bandForQuestion(currentQuestionNumber);
    // The first band 1 question on a profile comes from the warm-up band instead. The flag is
    // stored before the draw, so the warm-up counts as used even if the draw then fails.
    if (band == 1 && Prefs().getInt(profile::kFirstJokerTime) == 0) {
        Prefs().setInt(profile::kFirstJokerTime, profile::kDone);
        band = Question::kWarmUpBand;
    }
    question = Question();
    question.part = band;
    try {
        // Draws from the band put in part just above, so part has to be set first.
        question.GetQuestion();
    } catch (const std::exception& e) {
        // Nothing could be drawn (the bank unreadable, a band without a single question): the
        // run cannot go on, so it ends here on a panel that says so and leads to the menu. It
        // credits nothing, and the profile keeps everything it held.
        Log::error(std::string("cannot load question ") + std::to_string(currentQuestionNumber) + ": " + e.what());
        endRunWithoutQuestion();
        return;
    }
    UIman->answergiven = false;
    // Reached only after a successful draw. isLifeLineChangeJustUsed must survive until here
    // because the numbering step above reads it; clearing it now lets the next load advance again.
    isLifeline5050JustUsed = isLifeLineChangeJustUsed = isLifeLinex2JustUsedd = isLifeLineExpertJustUsedd = false;
}

// Leaving WAITING_ANSWER makes AnswerSelected ignore further clicks, while questionUnavailable
// turns away later loads.
void GameProcess::endRunWithoutQuestion() {
    questionUnavailable = true;
    state = State::GAME_IS_NOT_STARTED;
    if (musicAudioSource) musicAudioSource->Stop();
    UIman->ShowNoQuestionPanel();
}

// Takes answers as 1 to 4, while isAnswerAvailable is indexed from 0. Moving to FINAL_ANSWER_GIVEN
// at once makes a second click fail the guard, so one question cannot start two reveals.
void GameProcess::AnswerSelected(int n) {
    if (state != State::WAITING_ANSWER || n < 1 || n > 4 || !isAnswerAvailable[static_cast<size_t>(n - 1)]) return;
    state = State::FINAL_ANSWER_GIVEN;
    PlaySound();
    answerButtonNo = n;
    question.SetFinalAnswer(n);
    start(RevealAnswer());
}

Task GameProcess::RevealAnswer() {
    suspenseCamerasOn();  // the studio's cameras cut about while the player waits
    co_await seconds(Random::range(1.0f, 3.0f));
    suspenseCamerasOff();
    // The state is checked again because it may have changed during the one to three seconds of
    // waiting; any other state counts as a wrong answer.
    if (state != State::FINAL_ANSWER_GIVEN || !question.IsAnswerCorrect()) {
        state = State::WRONG_ANSWER;
        PlaySound();
        // With the double chance active, the first miss hides the chosen button and reopens the
        // same question. The flag is cleared here, so a second miss falls through to the end of
        // the run.
        if (isLifeLinex2JustUsedd) {
            if (Node* b = answerButtons[static_cast<size_t>(answerButtonNo - 1)]) b->SetActive(false);
            state = State::WAITING_ANSWER;
            deactive_answer_button = answerButtonNo;
            isLifeLinex2JustUsedd = false;
            UIman->answergiven = true;
            UIman->x2JokerUsing = false;
            UIman->joker_using = false;
            UIman->gamestarted = true;
            UIman->allAnswersAreDisplayed = true;
            co_return;
        }
        // The guaranteed prize depends on the current number: a miss on question 7 pays "1 000",
        // one on question 3 pays "0".
        UIman->start(UIman->WrondAnswer(question.CorrectAnswer(), gameFormat->GetGuaranteedPrizeForQuestion(currentQuestionNumber)));
        state = State::GAME_IS_NOT_STARTED;
        co_return;
    }
    // The last question has to be caught before the ordinary correct branch, since it ends in
    // MILLION_WON and no further question follows.
    if (currentQuestionNumber == gameFormat->QuestionCount()) {
        state = State::MILLION_WON;
        PlaySound();
        UIman->start(UIman->CorrectAnswer(answerButtonNo, "1 000 000"));
        co_return;
    }
    state = State::CORRECT_ANSWER;
    PlaySound();
    UIman->start(UIman->CorrectAnswer(answerButtonNo, gameFormat->GetPrizeForQuestion(currentQuestionNumber)));
    co_await seconds(1);
}

// Ends the run as a plain wrong answer does, after closing the panel. A question must have been
// loaded, because the prize lookup throws for number 0.
void GameProcess::after_lostads_lost() {
    if (UIman->panel_lostads) UIman->panel_lostads->SetActive(false);
    UIman->start(UIman->WrondAnswer(question.CorrectAnswer(), gameFormat->GetGuaranteedPrizeForQuestion(currentQuestionNumber)));
    state = State::GAME_IS_NOT_STARTED;
}

void GameProcess::nextQuestionOrDefer() {
    // A pause holds the load back in continuePoint. There is one slot, so a later deferral
    // replaces an earlier one, and the callback holds this object by raw pointer, so it must not
    // outlive it.
    if (isPaused) continuePoint = [this] { LoadQuestion(); };
    else LoadQuestion();
}

void AnimationEventsManager::describe(Describe<AnimationEventsManager>& d) {
    d.method("AllAnswersAreDisplayed", &AnimationEventsManager::AllAnswersAreDisplayed);
}

// Looks the manager up by node name on each call, so renaming the "UIManager" node would make this
// silently do nothing.
void AnimationEventsManager::AllAnswersAreDisplayed() {
    Node* n = scene().find("UIManager");
    UIManager* ui = n ? n->component<UIManager>() : nullptr;
    if (!ui) return;
    ui->allAnswersAreDisplayed = true;
    ui->gamestarted = false;
}

void FinalAnswerScript::describe(Describe<FinalAnswerScript>& d) {
    d.field("gameProcess", &FinalAnswerScript::gameProcess).field("answerAnimation", &FinalAnswerScript::answerAnimation);
    d.method("OnFinalAnswerClick", &FinalAnswerScript::OnFinalAnswerClick);
}

// Here answers run from 0 to 3, unlike the 1 to 4 of AnswerSelected. It plays the animation and
// sets the state, but neither records the answer nor starts the reveal.
void FinalAnswerScript::OnFinalAnswerClick(int answer) {
    if (!gameProcess || gameProcess->state != State::WAITING_ANSWER || answer < 0 || answer > 3 ||
        !gameProcess->isAnswerAvailable[static_cast<size_t>(answer)])
        return;
    if (answerAnimation) answerAnimation->Play("FinalAnswer");
    gameProcess->state = State::FINAL_ANSWER_GIVEN;
    Log::info("state: FINAL_ANSWER_GIVEN");
}

void to_json(nlohmann::json& j, const Question& q) {
    j = {{"part", q.part},
         {"question", q.question},
         {"answers", q.answers},
         {"finalAnswer", q.finalAnswer},
         {"CorrectAnswer", q.CorrectAnswer()},
         {"correctAnswerText", q.correctAnswerText},
         {"synopsis", q.synopsis}};
}

void to_json(nlohmann::json& j, const std::unique_ptr<GameFormat>& f) {
    // A missing ladder becomes JSON null. Otherwise the numbers and guarantee points are written,
    // without display texts or lifelines.
    if (!f) { j = nullptr; return; }
    j = {{"moneyTree", f->moneyTree}, {"numberOfQuestionsWithGuarantedPrizes", f->numberOfQuestionsWithGuarantedPrizes}};
}

}  // namespace zv
