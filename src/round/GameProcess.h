#pragma once
// The round controller: one run of up to 15 questions. It owns the round state, the question
// number and the current question, picks the band of the next question, judges the pick after a
// suspense pause and hands each outcome to the game screen. It also plays the round's music.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "round/GameFormat.h"
#include "round/Question.h"

namespace zv {

class UIManager;

enum class State {
    GAME_IS_NOT_STARTED = 0,
    RULE_EXPLANATION = 1,
    READING_QUESTION = 2,
    WAITING_ANSWER = 3,
    FINAL_ANSWER_GIVEN = 4,
    CORRECT_ANSWER = 5,
    WRONG_ANSWER = 6,
    USING_LIFELINE = 7,
    MONEY_TAKEN = 8,
    MILLION_WON = 9,
};

NLOHMANN_JSON_SERIALIZE_ENUM(State, {{State::GAME_IS_NOT_STARTED, "GAME_IS_NOT_STARTED"},
                                     {State::RULE_EXPLANATION, "RULE_EXPLANATION"},
                                     {State::READING_QUESTION, "READING_QUESTION"},
                                     {State::WAITING_ANSWER, "WAITING_ANSWER"},
                                     {State::FINAL_ANSWER_GIVEN, "FINAL_ANSWER_GIVEN"},
                                     {State::CORRECT_ANSWER, "CORRECT_ANSWER"},
                                     {State::WRONG_ANSWER, "WRONG_ANSWER"},
                                     {State::USING_LIFELINE, "USING_LIFELINE"},
                                     {State::MONEY_TAKEN, "MONEY_TAKEN"},
                                     {State::MILLION_WON, "MILLION_WON"}})

// The difficulty band of question N: 1 for 1-4, 2 for 5-11, 3 for 12-15.
int bandForQuestion(int questionNumber);

class GameProcess : public Component {
public:
    using ContinuePoint = std::function<void()>;
    static void describe(Describe<GameProcess>& d);

    GameProcess();
    void Start() override;

    // The run.
    void StartGame();
    void LetsPlayLD();
    void LoadQuestion();
    void AnswerSelected(int answerNumber);
    Task RevealAnswer();
    void after_lostads_lost();

    // The round's music and sounds.
    void PlaySound();
    void PlayMainTheme();
    void PlayLifeline5050Sound();
    void PlayLifelineAudienceMusic();
    void PlaySoundByNumber(int numberOfSound);
    void PauseMusic();
    void UnPauseMusic();
    void seskis();
    void StopSound();
    void kill_dot_2();
    void CheckIfMusicIsPlaying();
    Task fix_allsounds(float duration, int music_no);
    Task PlayCorrectThenLDSound();

    UIManager* UIman = nullptr;
    Question question;
    static inline bool isPaused = false;
    std::array<Node*, 4> answerButtons{};
    int answerButtonNo = 0;
    std::unique_ptr<GameFormat> gameFormat;
    AudioSource* soundsAudioSource = nullptr;
    AudioSource* musicAudioSource = nullptr;
    std::vector<ClipRef> classicModeAudio;
    State state = State::GAME_IS_NOT_STARTED;
    ClipRef song_5;
    int deactive_answer_button = 0;
    int difficlutyLevel = 0;
    int currentQuestionNumber = 0;
    std::array<bool, 4> isAnswerAvailable{};
    bool isLifeline5050JustUsed = false;
    bool isLifeLineChangeJustUsed = false;
    bool isLifeLinex2JustUsedd = false;
    bool isLifeLineExpertJustUsedd = false;
    std::string audioPath;
    ContinuePoint continuePoint;
    float pauseAudioTime = 0;
    // Set when no question could be drawn: the run has ended on the no-question panel.
    bool questionUnavailable = false;

private:
    // Loads slot SLOT of the clip table from its resource path (when PATH is given) and plays
    // it once on SOURCE.
    void playSlot(AudioSource* source, size_t slot, const char* path = nullptr);
    void nextQuestionOrDefer();
    // Ends the run because no question can be had: nothing more loads, the music stops and the
    // screen shows the panel that leads back to the menu.
    void endRunWithoutQuestion();
};

// Marker component on "GameManager".
class GameManager : public Component {
public:
    static void describe(Describe<GameManager>&) {}
};

// Receives the event that ends the question-showing animation.
class AnimationEventsManager : public Component {
public:
    static void describe(Describe<AnimationEventsManager>& d);
    void AllAnswersAreDisplayed();
};

// A final-answer handler the round does not use; kept for scenes that bind it.
class FinalAnswerScript : public Component {
public:
    static void describe(Describe<FinalAnswerScript>& d);
    void OnFinalAnswerClick(int answer);
    GameProcess* gameProcess = nullptr;
    Animator* answerAnimation = nullptr;
};

void to_json(nlohmann::json& j, const Question& q);
void to_json(nlohmann::json& j, const std::unique_ptr<GameFormat>& f);

void registerRoundComponents();

}  // namespace zv
