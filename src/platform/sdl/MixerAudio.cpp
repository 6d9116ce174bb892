// SDL_mixer playback. A voice is a mixer channel plus a generation, so a stale voice id never
// controls a channel that has been reused for another clip. Beds play as SDL_mixer music, which
// decodes a little ahead of the device as it plays; the stream is a voice of its own, with an id
// above every channel's.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace zv {
namespace {

// SDL_mixer is opened when the game first opens a sound device rather than at launch (its
// decoders bring some twenty libraries of their own, and headless runs play silently).
#define ZV_MIXER_FUNCTIONS(X) \
    X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_GetChunk) \
    X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_Init) X(Mix_LoadMUS) X(Mix_LoadWAV) \
    X(Mix_OpenAudioDevice) X(Mix_Pause) X(Mix_PauseMusic) X(Mix_Paused) X(Mix_PausedMusic) \
    X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_Playing) X(Mix_PlayingMusic) X(Mix_QuerySpec) \
    X(Mix_Quit) X(Mix_Resume) X(Mix_ResumeMusic) X(Mix_Volume) X(Mix_VolumeMusic)

struct MixerApi {
    ZV_MIXER_FUNCTIONS(ZV_LIBRARY_FUNCTION)
};

const MixerApi* mix = nullptr;  // set before the first mixer is made

class MixerAudio final : public AudioBackend {
public:
    MixerAudio() {
        gen_.assign(kChannels, 0);
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (mix->Mix_QuerySpec(&freq, &format, &channels))
            bytesPerSecond_ = static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    }
    ~MixerAudio() override {
        mix->Mix_HaltChannel(-1);
        dropStream();
        mix->Mix_CloseAudio();
        mix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int play(const ClipRef& clip, float volume, bool loop) override {
        if (!clip) return -1;
        if (Audio::isBed(*clip) && !streamBusy()) return playStream(*clip, volume, loop);
        if (!clip->backendData) {
            makeRoom(static_cast<std::size_t>(clip->duration * bytesPerSecond_));
            Mix_Chunk* chunk = mix->Mix_LoadWAV(clip->file.c_str());
            if (!chunk) {
                Log::error("cannot load audio clip " + clip->file.string() + ": " + SDL_GetError());
                return -1;
            }
            clip->backendData = std::shared_ptr<void>(chunk, [](void* p) { mix->Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
            decoded_.push_back({clip, chunk, chunk->alen, 0});
        }
        auto* chunk = static_cast<Mix_Chunk*>(clip->backendData.get());
        for (Decoded& d : decoded_)
            if (d.chunk == chunk) d.lastPlayed = ++plays_;
        int ch = mix->Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) return -1;
        mix->Mix_Volume(ch, mixVolume(volume));
        ++gen_[ch];
        return ch + gen_[ch] * kChannels;
    }
    void stop(int v) override {
        if (isStream(v)) dropStream();
        else if (int ch = channel(v); ch >= 0) mix->Mix_HaltChannel(ch);
    }
    void pause(int v) override {
        if (isStream(v)) mix->Mix_PauseMusic();
        else if (int ch = channel(v); ch >= 0) mix->Mix_Pause(ch);
    }
    void resume(int v) override {
        if (isStream(v)) mix->Mix_ResumeMusic();
        else if (int ch = channel(v); ch >= 0) mix->Mix_Resume(ch);
    }
    void setVolume(int v, float volume) override {
        if (isStream(v)) mix->Mix_VolumeMusic(mixVolume(volume));
        else if (int ch = channel(v); ch >= 0) mix->Mix_Volume(ch, mixVolume(volume));
    }
    bool playing(int v) const override {
        if (isStream(v)) return mix->Mix_PlayingMusic() && !mix->Mix_PausedMusic();
        int ch = channel(v);
        return ch >= 0 && mix->Mix_Playing(ch) && !mix->Mix_Paused(ch);
    }
    bool streamed(int v) const override { return isStream(v); }
    std::size_t decodedBytes() const override {
        std::size_t total = 0;
        for (const Decoded& d : decoded_)
            if (!d.clip.expired()) total += d.bytes;
        return total;
    }

    static constexpr int kChannels = 32;

private:
    static int mixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME); }
    int channel(int v) const {
        if (v < 0 || v >= kStreamBase) return -1;
        int ch = v % kChannels;
        return gen_[ch] == v / kChannels ? ch : -1;
    }
    bool isStream(int v) const { return music_ && v == streamVoice_; }
    // Held from the start of a bed until it is stopped or has played out; a paused bed keeps it.
    bool streamBusy() const { return music_ && (mix->Mix_PlayingMusic() || mix->Mix_PausedMusic()); }

    int playStream(const AudioClip& clip, float volume, bool loop) {
        dropStream();
        music_ = mix->Mix_LoadMUS(clip.file.c_str());
        if (!music_) {
            Log::error("cannot load audio clip " + clip.file.string() + ": " + SDL_GetError());
            return -1;
        }
        mix->Mix_VolumeMusic(mixVolume(volume));
        if (mix->Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
            Log::error("cannot play audio clip " + clip.file.string() + ": " + SDL_GetError());
            dropStream();
            return -1;
        }
        streamVoice_ = kStreamBase + (++streamGen_ & 0xFFFFFF);
        return streamVoice_;
    }
    void dropStream() {
        if (!music_) return;
        mix->Mix_HaltMusic();
        mix->Mix_FreeMusic(music_);
        music_ = nullptr;
        streamVoice_ = -1;
    }

    // Lets go of decoded clips, those played longest ago first, until INCOMING more bytes fit the
    // budget; a clip that is playing (or paused) keeps its samples.
    void makeRoom(std::size_t incoming) {
        std::erase_if(decoded_, [](const Decoded& d) { return d.clip.expired(); });
        std::size_t total = decodedBytes();
        while (total + incoming > Audio::kDecodedBudget) {
            auto victim = decoded_.end();
            for (auto it = decoded_.begin(); it != decoded_.end(); ++it)
                if (!chunkInUse(it->chunk) && (victim == decoded_.end() || it->lastPlayed < victim->lastPlayed)) victim = it;
            if (victim == decoded_.end()) break;
            total -= victim->bytes;
            if (auto c = victim->clip.lock()) c->backendData.reset();
            decoded_.erase(victim);
        }
    }
    static bool chunkInUse(const Mix_Chunk* chunk) {
        for (int ch = 0; ch < kChannels; ++ch)
            if (mix->Mix_Playing(ch) && mix->Mix_GetChunk(ch) == chunk) return true;
        return false;
    }

    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        const Mix_Chunk* chunk;
        std::size_t bytes;
        std::uint64_t lastPlayed;
    };
    std::vector<Decoded> decoded_;
    std::uint64_t plays_ = 0;
    double bytesPerSecond_ = 0;

    static constexpr int kStreamBase = 1 << 30;
    std::vector<int> gen_;
    Mix_Music* music_ = nullptr;
    int streamVoice_ = -1;
    int streamGen_ = 0;
};

}  // namespace

namespace {

// Opens the mixer on the device; the silent backend when it cannot, with why in LINES (which
// the caller logs: this may run on a thread of its own).
std::unique_ptr<AudioBackend> openMixer(int rate, int channels, bool exact, std::vector<std::string>& lines) {
    // Chunks are decoded to the device's format, so only the short clips are kept that way; the
    // beds stream. EXACT asks SDL to convert to the given format whatever the device prefers.
    const int changes = exact ? 0 : SDL_AUDIO_ALLOW_ANY_CHANGE;
    std::string why;
    mix = SharedLibrary::table<MixerApi>("libSDL2_mixer-2.0.so.0", why,
                                         [](SharedLibrary& lib, MixerApi& t) { ZV_MIXER_FUNCTIONS(ZV_BIND_FUNCTION) });
    if (!mix) {
        lines.push_back("no sound mixer, playing silently: " + why);
        return makeSilentAudio();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        mix->Mix_OpenAudioDevice(rate, AUDIO_S16SYS, channels, 1024, nullptr, changes) != 0) {
        lines.push_back(std::string("no audio device, playing silently: ") + SDL_GetError());
        return makeSilentAudio();
    }
    if ((mix->Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        lines.push_back(std::string("no Ogg Vorbis decoder, the music will be silent: ") + SDL_GetError());
    mix->Mix_AllocateChannels(MixerAudio::kChannels);
    return std::make_unique<MixerAudio>();
}

// The mixer while its device opens on a thread of its own: every call but the frame's tick waits
// for it (the first sound of a launch, usually), and then goes straight to it.
class OpeningAudio final : public AudioBackend {
public:
    OpeningAudio(int rate, int channels, bool exact)
        : opening_(std::async(std::launch::async, [rate, channels, exact] {
              Opened o;
              o.backend = openMixer(rate, channels, exact, o.lines);
              SDL_TLSCleanup();  // SDL's per-thread data (its error text) goes with this thread
              return o;
          })) {}
    int play(const ClipRef& clip, float volume, bool loop) override { return opened().play(clip, volume, loop); }
    void stop(int voice) override { opened().stop(voice); }
    void pause(int voice) override { opened().pause(voice); }
    void resume(int voice) override { opened().resume(voice); }
    void setVolume(int voice, float volume) override { opened().setVolume(voice, volume); }
    bool playing(int voice) const override { return opened().playing(voice); }
    bool streamed(int voice) const override { return opened().streamed(voice); }
    std::size_t decodedBytes() const override { return backend_ ? backend_->decodedBytes() : 0; }
    void tick(double realDt) override {
        if (backend_ || opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) opened().tick(realDt);
    }
    void settle() override { opened(); }

private:
    struct Opened {
        std::unique_ptr<AudioBackend> backend;
        std::vector<std::string> lines;
    };
    AudioBackend& opened() const {
        if (!backend_) {
            Opened o = opening_.get();
            for (const std::string& line : o.lines) Log::error(line);
            backend_ = std::move(o.backend);
        }
        return *backend_;
    }
    mutable std::future<Opened> opening_;
    mutable std::unique_ptr<AudioBackend> backend_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudio(int rate, int channels, bool exact) {
    std::vector<std::string> lines;
    auto backend = openMixer(rate, channels, exact, lines);
    for (const std::string& line : lines) Log::error(line);
    return backend;
}

std::unique_ptr<AudioBackend> makeMixerAudioLater(int rate, int channels, bool exact) {
    return std::make_unique<OpeningAudio>(rate, channels, exact);
}

}  // namespace zv
