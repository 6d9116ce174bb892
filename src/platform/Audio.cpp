#include "platform/Audio.h"

#include <algorithm>
#include <map>

#include "platform/Node.h"

namespace zv {
namespace {

class SilentAudio final : public AudioBackend {
public:
    int play(const ClipRef& clip, float, bool loop) override {
        int id = next_++;
        const bool stream = clip && Audio::isBed(*clip) && !streamBusy();
        voices_[id] = Voice{clip ? clip->duration : 0, loop, false, stream};
        return id;
    }
    void stop(int v) override { voices_.erase(v); }
    void pause(int v) override { if (auto it = voices_.find(v); it != voices_.end()) it->second.paused = true; }
    void resume(int v) override { if (auto it = voices_.find(v); it != voices_.end()) it->second.paused = false; }
    void setVolume(int, float) override {}
    bool playing(int v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && !it->second.paused;
    }
    bool streamed(int v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.stream;
    }
    void tick(double dt) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            auto& v = it->second;
            if (!v.paused && !v.loop) v.left -= dt;
            it = (!v.loop && v.left <= 0) ? voices_.erase(it) : std::next(it);
        }
    }

private:
    struct Voice {
        double left;
        bool loop, paused, stream;
    };
    // The one stream is taken while a streamed voice lasts, paused or not.
    bool streamBusy() const {
        return std::any_of(voices_.begin(), voices_.end(), [](const auto& v) { return v.second.stream; });
    }
    std::map<int, Voice> voices_;
    int next_ = 1;
};

struct AudioState {
    std::unique_ptr<AudioBackend> backend = makeSilentAudio();
    std::vector<Audio::Event> events;
};
AudioState& state() {
    static AudioState s;
    return s;
}

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() { return std::make_unique<SilentAudio>(); }

namespace Audio {
bool isBed(const AudioClip& clip) { return clip.file.extension() == ".ogg" && clip.duration >= kBedSeconds; }
void setBackend(std::unique_ptr<AudioBackend> b) { state().backend = std::move(b); }
AudioBackend& backend() { return *state().backend; }
void record(Event e) {
    auto& ev = state().events;
    if (ev.size() >= 5000) ev.erase(ev.begin(), ev.begin() + 2500);  // nobody is reading
    ev.push_back(std::move(e));
}
std::vector<Event> drainEvents() {
    std::vector<Event> out;
    out.swap(state().events);
    return out;
}
}  // namespace Audio

// A source that goes (its scene closed) stops what it plays, except a short one-shot such as a
// button's click: that rings out, so the press that closes the scene is still heard in full.
AudioSource::~AudioSource() {
    for (auto& v : voices_)
        if (!v.oneShot || !v.clip || v.clip->duration <= 0 || v.clip->duration > kRingOutSeconds)
            Audio::backend().stop(v.id);
}

std::string AudioSource::id() const { return owner_.path() + "#" + std::to_string(index_); }

void AudioSource::prune() {
    std::erase_if(voices_, [this](const Voice& v) { return !paused_ && !Audio::backend().playing(v.id); });
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    for (auto& voice : voices_) Audio::backend().setVolume(voice.id, volume_ * voice.scale);
    Audio::record({id(), "", "volume", volume_});
}

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
    if (!c) {
        Audio::record({id(), "", "playOneShot"});
        return;
    }
    prune();
    int v = Audio::backend().play(c, volume_ * volumeScale, false);
    Audio::record({id(), c->name, "playOneShot", -1, v >= 0 ? int{Audio::backend().streamed(v)} : -1});
    if (v >= 0) {
        voices_.push_back({v, c, volumeScale, true});
        if (paused_) Audio::backend().pause(v);
    }
}

void AudioSource::Play() {
    Stop();
    if (!clip) {
        Audio::record({id(), "", "play"});
        return;
    }
    paused_ = false;
    int v = Audio::backend().play(clip, volume_, loop);
    Audio::record({id(), clip->name, "play", -1, v >= 0 ? int{Audio::backend().streamed(v)} : -1});
    if (v >= 0) voices_.push_back({v, clip, 1.0f, false});
}

void AudioSource::Stop() {
    Audio::record({id(), "", "stop"});
    for (auto& v : voices_) Audio::backend().stop(v.id);
    voices_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    Audio::record({id(), "", "pause"});
    paused_ = true;
    for (auto& v : voices_) Audio::backend().pause(v.id);
}

void AudioSource::UnPause() {
    Audio::record({id(), "", "resume"});
    if (!paused_) return;
    paused_ = false;
    for (auto& v : voices_) Audio::backend().resume(v.id);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return Audio::backend().playing(v.id); });
}

}  // namespace zv
