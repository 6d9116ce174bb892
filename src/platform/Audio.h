#pragma once
// Audio sources play clips: one-shot plays that may overlap, stop (cuts every clip the source
// plays), pause, resume and a volume from 0 to 1. The backend is SDL_mixer in a window and a
// silent one in headless runs; every source call is also recorded as an event for tests and the
// driver's `audio` command.
//
// Long music (a bed: Ogg Vorbis of at least `Audio::kBedSeconds`) is streamed, decoded as it
// plays, so its memory does not grow with the length of the piece or the device's rate. The
// mixer has one stream: a bed asked for while another holds it (the question music paused under
// a call) is decoded whole instead. Everything else is decoded whole when first played and kept
// for the next play, up to `Audio::kDecodedBudget` bytes whatever the device's format: past it,
// the clips played longest ago that are not playing are let go, to be decoded again (a few
// milliseconds) should they play again.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"

namespace zv {

class Node;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts CLIP at VOLUME; returns a voice id (>= 0) or -1 when it cannot play.
    virtual int play(const ClipRef& clip, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual bool playing(int voice) const = 0;
    // True when VOICE plays from the stream rather than from samples decoded whole.
    virtual bool streamed(int voice) const = 0;
    // Bytes of decoded samples the backend keeps for replays.
    virtual std::size_t decodedBytes() const { return 0; }
    // Called once per frame with the real frame time (the silent backend ends clips by it).
    virtual void tick(double realDt) {}
    // Returns once the backend can play (a device being opened is open, or has failed).
    virtual void settle() {}
};

// Plays nothing; a voice "plays" for its clip's duration of real time, paused voices excepted,
// and streams by the same rule as the mixer.
std::unique_ptr<AudioBackend> makeSilentAudio();
// SDL_mixer on the device at RATE with CHANNELS, or at what the device offers when EXACT is false
// (SDL_mixer then converts); falls back to silent (with one log line) when no audio device opens.
std::unique_ptr<AudioBackend> makeMixerAudio(int rate = 44100, int channels = 2, bool exact = false);
// The same, the device opened on a thread of its own while the game goes on starting (loading
// the mixer's libraries and opening a device takes milliseconds); the first call that needs it
// waits for it.
std::unique_ptr<AudioBackend> makeMixerAudioLater(int rate = 44100, int channels = 2, bool exact = false);

class AudioSource {
public:
    AudioSource(Node& owner, int index) : owner_(owner), index_(index) {}
    ~AudioSource();
    Node& owner() const { return owner_; }
    int index() const { return index_; }
    // "GameManager#0": the node's path and the source's position on it.
    std::string id() const;

    ClipRef clip;
    bool loop = false;
    float volume() const { return volume_; }
    void setVolume(float v);

    void PlayOneShot(const ClipRef& clip, float volumeScale = 1.0f);
    // A one-shot this short or shorter plays on after its source goes (see ~AudioSource).
    static constexpr double kRingOutSeconds = 0.5;
    void Play();  // plays `clip`, replacing what an earlier Play started
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

private:
    struct Voice {
        int id;
        ClipRef clip;
        float scale;
        bool oneShot;
    };
    void prune();
    Node& owner_;
    int index_;
    float volume_ = 1.0f;
    bool paused_ = false;
    std::vector<Voice> voices_;
};

namespace Audio {

// A clip this long, or longer, in Ogg Vorbis is a bed: it is streamed.
constexpr double kBedSeconds = 15.0;
// What decoded clips may keep: all of them at 22,050 Hz mono, about 20 s of them at 48 kHz stereo.
constexpr std::size_t kDecodedBudget = std::size_t{4} << 20;
bool isBed(const AudioClip& clip);

struct Event {
    std::string source, clip, action;
    float volume = -1;  // for "volume" events
    int streamed = -1;  // for plays that started: 1 streamed, 0 decoded whole
};

void setBackend(std::unique_ptr<AudioBackend> backend);
AudioBackend& backend();
void record(Event e);
std::vector<Event> drainEvents();

}  // namespace Audio
}  // namespace zv
