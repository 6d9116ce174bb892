// The round's music and sounds: the clip table, chosen by round state and question number.
#include "platform/Log.h"
#include "platform/Resources.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"

namespace zv {
namespace {
constexpr const char* kQuestions6to9 = "Music/Classic/12 - Glarvendish - Questions 1-5";
constexpr const char* kTopPrize = "Music/Classic/65 - Glarvendish - Question 15 Correct Answer";
constexpr const char* kDialling = "Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing";
constexpr const char* kPhoneCall = "Music/Classic/69 - Glarvendish - Phone-a-Friend";
constexpr const char* kAudience = "Music/Classic/71 - Glarvendish - Ask the Audience";
constexpr const char* kFinalAnswer = "Music/Classic/18 - Glarvendish - Question 6 Final Answer";
constexpr const char* kQuestion1 = "Music/Classic/genel2";
constexpr const char* kQuestions10to15 = "Music/Classic/8arti";
}  // namespace

void GameProcess::playSlot(AudioSource* source, size_t slot, const char* path) {
    if (slot >= classicModeAudio.size()) {
        // The table is the scene's; a short one is a scene fault, reported rather than crashing.
        Log::error("clip table has no slot " + std::to_string(slot));
        return;
    }
    if (path) classicModeAudio[slot] = Resources::clip(path);
    if (source) source->PlayOneShot(classicModeAudio[slot]);
}

void GameProcess::PlaySound() {
    const int n = currentQuestionNumber;
    auto stopMusic = [this] { if (musicAudioSource) musicAudioSource->Stop(); };
    switch (state) {
        case State::WAITING_ANSWER:
            if (n == 1) { stopMusic(); playSlot(musicAudioSource, 12, kQuestion1); }
            else if (n >= 6 && n <= 9) { stopMusic(); playSlot(musicAudioSource, 2, kQuestions6to9); }
            else if (n >= 10) { stopMusic(); playSlot(musicAudioSource, 13, kQuestions10to15); }
            break;
        case State::FINAL_ANSWER_GIVEN:
            if (n >= 6) { stopMusic(); playSlot(musicAudioSource, 11, kFinalAnswer); }
            break;
        case State::CORRECT_ANSWER:
            if (n <= 4) {
                playSlot(soundsAudioSource, 4);
            } else {
                if (soundsAudioSource) soundsAudioSource->Stop();
                start(PlayCorrectThenLDSound());
            }
            break;
        case State::WRONG_ANSWER:
            stopMusic();
            playSlot(n <= 4 ? soundsAudioSource : musicAudioSource, 3);
            break;
        case State::MILLION_WON:
            if (n >= 10) { stopMusic(); playSlot(musicAudioSource, 5, kTopPrize); }
            break;
        default: break;
    }
}

void GameProcess::PlayMainTheme() {
    if (musicAudioSource && !musicAudioSource->isPlaying()) {
        musicAudioSource->Stop();
        playSlot(musicAudioSource, 0);
    }
}

void GameProcess::PlayLifeline5050Sound() { playSlot(soundsAudioSource, 8); }

void GameProcess::PlayLifelineAudienceMusic() {
    seskis();
    playSlot(soundsAudioSource, 9, kAudience);
}

void GameProcess::PlaySoundByNumber(int k) {
    const char* path = k == 7 ? kPhoneCall : k == 6 ? kDialling : nullptr;
    if (path && static_cast<size_t>(k) < classicModeAudio.size()) classicModeAudio[static_cast<size_t>(k)] = Resources::clip(path);
    if (soundsAudioSource) soundsAudioSource->Stop();
    if (k >= 0) playSlot(soundsAudioSource, static_cast<size_t>(k));
}

void GameProcess::PauseMusic() { if (musicAudioSource) musicAudioSource->Pause(); }

void GameProcess::UnPauseMusic() {
    if (soundsAudioSource) soundsAudioSource->Stop();
    if (musicAudioSource) musicAudioSource->UnPause();
    if (UIman) UIman->sound_fix();
    PlaySound();
}

void GameProcess::seskis() { if (musicAudioSource) musicAudioSource->setVolume(0); }
void GameProcess::StopSound() { if (soundsAudioSource) soundsAudioSource->Stop(); }

void GameProcess::kill_dot_2() {
    if (musicAudioSource) musicAudioSource->Stop();
    if (soundsAudioSource) soundsAudioSource->Stop();
}

void GameProcess::CheckIfMusicIsPlaying() {
    if (musicAudioSource) musicAudioSource->Stop();
    playSlot(musicAudioSource, 2);
}

Task GameProcess::fix_allsounds(float, int) {
    if (musicAudioSource) musicAudioSource->Stop();
    playSlot(soundsAudioSource, 4);
    co_await seconds(4);
}

Task GameProcess::PlayCorrectThenLDSound() {
    if (musicAudioSource) musicAudioSource->Stop();
    playSlot(soundsAudioSource, 4);
    co_await seconds(4);
    nextQuestionOrDefer();
}

}  // namespace zv
