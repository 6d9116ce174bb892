// SDL_mixer playback. A voice is a mixer channel plus a generation, so a stale voice id never
// controls a channel that has been reused for another clip.
#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace zv {
namespace {

class MixerAudio final : public AudioBackend {
public:
    MixerAudio() { gen_.assign(kChannels, 0); }
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int play(const ClipRef& clip, float volume, bool loop) override {
        if (!clip) return -1;
        if (!clip->backendData) {
            Mix_Chunk* chunk = Mix_LoadWAV(clip->file.c_str());
            if (!chunk) {
                Log::error("cannot load audio clip " + clip->file.string() + ": " + Mix_GetError());
                return -1;
            }
            clip->backendData = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
        }
        auto* chunk = static_cast<Mix_Chunk*>(clip->backendData.get());
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) return -1;
        Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME));
        ++gen_[ch];
        return ch + gen_[ch] * kChannels;
    }
    void stop(int v) override { if (int ch = channel(v); ch >= 0) Mix_HaltChannel(ch); }
    void pause(int v) override { if (int ch = channel(v); ch >= 0) Mix_Pause(ch); }
    void resume(int v) override { if (int ch = channel(v); ch >= 0) Mix_Resume(ch); }
    void setVolume(int v, float volume) override {
        if (int ch = channel(v); ch >= 0) Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME));
    }
    bool playing(int v) const override {
        int ch = channel(v);
        return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
    }

    static constexpr int kChannels = 32;

private:
    int channel(int v) const {
        if (v < 0) return -1;
        int ch = v % kChannels;
        return gen_[ch] == v / kChannels ? ch : -1;
    }
    std::vector<int> gen_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudio() {
    // Every clip is 22050 Hz mono: mixing in that format keeps a decoded clip the size of its
    // file (the longest bed is 2.5 minutes) and needs no resampling.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
        Log::error(std::string("no audio device, playing silently: ") + SDL_GetError());
        return makeSilentAudio();
    }
    Mix_AllocateChannels(MixerAudio::kChannels);
    return std::make_unique<MixerAudio>();
}

}  // namespace zv
