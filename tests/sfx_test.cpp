// The sound tool as the build runs it: the built zentrovan-sfx binary beside the game binary,
// writing into a temporary folder. Checks what the game and SDL_mixer rely on: every clip at
// its resource path, mono at 44100 Hz (Ogg Vorbis for music and stings, 16-bit PCM WAV for the
// shortest effects), opened by SDL_mixer both as a decoded chunk and as a stream, of its length,
// audible, never clipping, and starting and ending at rest.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path toolPath() { return fs::path(ZV_BINARY).parent_path() / "zentrovan-sfx"; }

struct ToolRun {
    int status;
    std::string output;  // stdout and stderr
};

ToolRun runTool(const std::string& args) {
    const std::string cmd = "'" + toolPath().string() + "' " + args + " 2>&1";
    ToolRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b.at(at + k);
    return v;
}

struct Wav {
    std::string error;  // empty when the file parsed
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks the way a loader does, so a wrong size field shows up here.
Wav readWav(const fs::path& path) {
    Wav w;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return w.error = "not a RIFF/WAVE file", w;
    if (le(b, 4, 4) + 8 != b.size()) return w.error = "RIFF size does not match the file", w;
    bool haveFmt = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::size_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return w.error = "chunk " + id + " runs past the end", w;
        if (id == "fmt ") {
            w.format = static_cast<int>(le(b, at + 8, 2));
            w.channels = static_cast<int>(le(b, at + 10, 2));
            w.rate = static_cast<int>(le(b, at + 12, 4));
            w.bits = static_cast<int>(le(b, at + 22, 2));
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) return w.error = "data before fmt", w;
            for (std::size_t k = 0; k + 1 < size; k += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + k, 2)));
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFmt) w.error = "no fmt chunk";
    return w;
}

struct Expected {
    const char* path;
    double seconds;
};

// The resource paths the round and the scenes load, with the lengths the game is built around.
const Expected kClips[] = {
    {"Music/Classic/12 - Glarvendish - Questions 1-5.ogg", 45.0},
    {"Music/Classic/65 - Glarvendish - Question 15 Correct Answer.ogg", 8.0},
    {"Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing.ogg", 4.0},
    {"Music/Classic/69 - Glarvendish - Phone-a-Friend.ogg", 10.0},
    {"Music/Classic/71 - Glarvendish - Ask the Audience.ogg", 6.0},
    {"Music/Classic/18 - Glarvendish - Question 6 Final Answer.ogg", 8.0},
    {"Music/Classic/genel2.ogg", 150.0},
    {"Music/Classic/8arti.ogg", 45.0},
    {"Sounds/main_theme.ogg", 20.0},
    {"Sounds/start_sting.ogg", 3.0},
    {"Sounds/correct.ogg", 2.5},
    {"Sounds/wrong.ogg", 2.5},
    {"Sounds/walk_away.ogg", 1.4},
    {"Sounds/result_walk_away.ogg", 2.5},
    {"Sounds/result_lost.ogg", 3.0},
    {"Sounds/fifty.ogg", 1.2},
    {"Sounds/joker_answer.ogg", 1.5},
    {"Sounds/time_up.ogg", 1.4},
    {"Sounds/pick.wav", 0.6},
    {"Sounds/tick.wav", 0.15},
    {"Sounds/click.wav", 0.08},
    {"Sounds/purchase.wav", 0.8},
};

constexpr int kRate = 44100;

// What the Ogg file says of itself, read by libvorbis.
struct OggInfo {
    std::string error;
    int channels = 0;
    long rate = 0;
    long long samples = 0;
};

OggInfo readOgg(const fs::path& path) {
    OggInfo info;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return info.error = "libvorbis cannot open it", info;
    const vorbis_info* vi = ov_info(&vf, -1);
    info.channels = vi->channels;
    info.rate = vi->rate;
    info.samples = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    return info;
}

// The mixer opened at the clips' own format, so a decoded chunk holds the clip's samples as they
// are; SDL's dummy driver plays them nowhere.
class MixerAtClipFormat {
public:
    MixerAtClipFormat() {
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
              Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) == 0;
        if (ok_) Mix_Init(MIX_INIT_OGG);
    }
    ~MixerAtClipFormat() {
        if (ok_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

std::vector<std::int16_t> decodeWithMixer(const fs::path& path) {
    std::vector<std::int16_t> out;
    if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
        const auto* s = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        out.assign(s, s + chunk->alen / 2);
        Mix_FreeChunk(chunk);
    }
    return out;
}

TEST(SoundTool, WritesEveryClipPlayableAndClean) {
    const zv::test::TempDir out("zv-sfx-all");
    // A clip of an older build in the other format: the game would find it under the same path.
    fs::create_directories(out / "Music/Classic");
    std::ofstream(out / "Music/Classic/genel2.wav") << "stale";
    const ToolRun r = runTool("'" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const MixerAtClipFormat mixer;
    ASSERT_TRUE(mixer.ok()) << SDL_GetError();

    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, std::size(kClips)) << "clips written that the game does not load, or left behind";

    for (const Expected& clip : kClips) {
        SCOPED_TRACE(clip.path);
        const fs::path file = out / clip.path;
        std::vector<std::int16_t> samples;
        if (file.extension() == ".ogg") {
            const OggInfo info = readOgg(file);
            ASSERT_EQ(info.error, "");
            EXPECT_EQ(info.channels, 1);
            EXPECT_EQ(info.rate, kRate);
            EXPECT_NEAR(static_cast<double>(info.samples) / kRate, clip.seconds, std::max(0.01, clip.seconds * 0.05));
            // The game streams the long ones: SDL_mixer must take each as music too.
            Mix_Music* music = Mix_LoadMUS(file.c_str());
            EXPECT_TRUE(music) << Mix_GetError();
            if (music) Mix_FreeMusic(music);
        } else {
            const Wav w = readWav(file);
            ASSERT_EQ(w.error, "");
            EXPECT_EQ(w.format, 1);
            EXPECT_EQ(w.channels, 1);
            EXPECT_EQ(w.rate, kRate);
            EXPECT_EQ(w.bits, 16);
        }
        samples = decodeWithMixer(file);
        ASSERT_FALSE(samples.empty()) << "SDL_mixer cannot decode it: " << Mix_GetError();

        const double seconds = static_cast<double>(samples.size()) / kRate;
        EXPECT_NEAR(seconds, clip.seconds, std::max(0.01, clip.seconds * 0.05));

        int peak = 0;
        double sumSquares = 0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sumSquares += static_cast<double>(s) * s;
        }
        EXPECT_LT(peak, 32767) << "clips";
        EXPECT_GT(peak, 24000) << "peak not normalised to about -1 dBFS";
        const double rms = std::sqrt(sumSquares / samples.size());
        EXPECT_GT(rms, 1000.0) << "nearly silent";

        // At rest at both ends: no click when the clip starts or is cut at its end.
        EXPECT_LE(std::abs(static_cast<int>(samples.front())), 64);
        EXPECT_LE(std::abs(static_cast<int>(samples.back())), 64);
        const std::size_t edge = 22;  // half a millisecond
        for (std::size_t k = 0; k < edge; ++k) {
            EXPECT_LT(std::abs(static_cast<int>(samples[k])), 2000) << "sample " << k;
            EXPECT_LT(std::abs(static_cast<int>(samples[samples.size() - 1 - k])), 2000) << "from end " << k;
        }
    }
}

TEST(SoundTool, BadArgumentsPrintUsageAndExit2) {
    for (const char* args : {"", "a b", "--bogus"}) {
        SCOPED_TRACE(args);
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("usage: zentrovan-sfx OUT_DIR"), std::string::npos) << r.output;
    }
}

TEST(SoundTool, WriteFailureNamesTheFile) {
    // A plain file where the output folder should be: nothing below it can be created.
    const zv::test::TempDir dir("zv-sfx-blocked");
    const fs::path blocker = dir / "not_a_folder";
    std::ofstream(blocker) << "x";
    const ToolRun r = runTool("'" + blocker.string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(blocker.string() + "/"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(".ogg"), std::string::npos) << r.output;
}

}  // namespace
