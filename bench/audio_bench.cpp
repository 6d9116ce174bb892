// Memory with the sound on: the whole game process on the game screen with SDL_mixer really
// open (SDL's dummy driver plays it nowhere) at 22,050 Hz mono and at 48 kHz stereo, beside the
// minimal SDL2 program run in the same benchmark. Streaming the beds keeps the two figures
// close; decoded whole, the music grew with the device's rate.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

// The minimal program's peak resident memory in KiB (it prints it), drawn at 540 x 960 like the
// game, with the mixer at MIXER ("" for none), or -1 when it failed. BINARY is the build that
// links SDL_mixer (ZV_MINIMAL_SDL) unless told otherwise.
long minimalProgramKiB(const std::string& mixer, const char* binary = ZV_MINIMAL_SDL) {
    std::string cmd = std::string("'") + binary + "' 540x960 '" + ZV_ASSETS_DIR + "/fonts/DejaVuSans.ttf'";
    if (!mixer.empty()) cmd += " " + mixer;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    long kib = -1;
    if (std::fscanf(p, "{\"ok\":true,\"peak_kib\":%ld}", &kib) != 1) kib = -1;
    return pclose(p) == 0 ? kib : -1;
}

// The game's peak beside the minimal program's, both builds, in MiB and as ratios.
void reportAgainstMinimal(benchmark::State& state, long game, long minimal, long plain) {
    state.counters["game_MiB"] = static_cast<double>(game) / 1024.0;
    state.counters["minimal_MiB"] = static_cast<double>(minimal) / 1024.0;
    state.counters["ratio"] = static_cast<double>(game) / static_cast<double>(minimal);
    // The same against the minimal program built without SDL_mixer at all (its libraries are
    // some 2.9 MB of the figure above, which the game only maps once it opens a sound device).
    state.counters["minimal_plain_MiB"] = static_cast<double>(plain) / 1024.0;
    state.counters["ratio_plain"] = static_cast<double>(game) / static_cast<double>(plain);
}

// The game screen with a question waiting, drawn at 540 x 960, through the start sting into
// the first question's streamed bed.
void BM_AudioGameScreenPeakMemory(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Rate 0 is the silent backend of headless runs: the game without its sound, for comparison.
    const std::string mixer =
        state.range(0) > 0 ? std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) : "";
    long game = 0, minimal = 0, minimalWithMixer = 0, plain = 0;
    // The screen is drawn, not saved: a screenshot would load the image library and copy the
    // screen twice, which neither a player's game nor the minimal program does.
    const std::string script = "wait 3\ndraw\nwait 5\ndraw\nquit\n";
    const std::vector<std::string> extra =
        mixer.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--mixer", mixer};
    {
        // One launch first, so every measured one finds its pictures in the cache, as every
        // launch after the first does (the first launch's peak is the cold launch benchmark's).
        TempDir data("zv-bench-warm");
        runGame(ZV_ASSETS_DIR, data, "Start", script, extra);
    }
    for (auto _ : state) {
        TempDir data("zv-bench-run");
        ProcessRun run = runGame(ZV_ASSETS_DIR, data, "Start", script, extra);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.exit);
        game = std::max(game, run.maxRssKiB);
        const long m = minimalProgramKiB(""), mm = minimalProgramKiB(mixer), p = minimalProgramKiB("", ZV_MINIMAL_BINARY);
        if (m <= 0 || mm <= 0 || p <= 0) {
            state.SkipWithError("the minimal SDL2 program failed");
            return;
        }
        minimal = std::max(minimal, m);
        minimalWithMixer = std::max(minimalWithMixer, mm);
        plain = std::max(plain, p);
    }
    reportAgainstMinimal(state, game, minimal, plain);
    state.counters["minimal_mixer_MiB"] = static_cast<double>(minimalWithMixer) / 1024.0;
}
BENCHMARK(BM_AudioGameScreenPeakMemory)
    ->Args({0, 0})
    ->Args({22050, 1})
    ->Args({48000, 2})
    ->ArgNames({"rate", "channels"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The game screen as a player comes to it and stays on it: launched on the menu, which is drawn
// for three seconds, START pressed, then, from the end of the loading screen's fade over the
// game screen (where the peak is counted from), three questions answered right: each read for
// a while, the suspense's close-ups, the verdict and the prize ladder, every frame drawn at 60 a
// second of game time in steps of a quarter second. The mixer at RATE x CHANNELS. The whole
// session's peak (the menu and the change of screen with it) is given beside it.
// One such run: the game screen's peak and the session's in KiB, or -1 with WHY.
long peakThroughARun(const std::string& mixer, std::string& why, long& session) {
    TempDir data("zv-bench-run");
    GameSession s(data, "main", {"--mixer", mixer});
    if (!s.error().empty()) {
        why = s.error();
        return -1;
    }
    auto play = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            s.ask("wait 0.25");
            s.ask("draw");
        }
    };
    play(3);
    s.ask("press Canvas/StartButton");
    for (int i = 0; i < 80 && s.ask("scene").value("scene", "") != "Start"; ++i) play(0.25);
    play(1);  // the loading screen fades out over the game screen, and what the menu drew goes
    session = peakResidentKiB(s.pid());
    if (!s.resetPeak()) {
        why = "cannot reset the game's peak memory";
        return -1;
    }
    std::string last;
    int answered = 0;
    for (int i = 0; i < 400 && answered < 3; ++i) {
        play(0.25);
        const nlohmann::json f = s.ask("inspect GameProcess")["fields"];
        const std::string question = f["question"].value("question", "");
        if (f.value("state", "") != "WAITING_ANSWER" || question.empty() || question == last) continue;
        last = question;
        play(2.5);  // the answers come in and are read
        s.ask(std::string("press Canvas/lozengePanel/") + "ABCD"[f["question"].value("CorrectAnswer", 1) - 1] + "/Control");
        ++answered;
    }
    play(4);  // the last suspense, verdict and ladder
    const long kib = peakResidentKiB(s.pid());
    session = std::max(session, kib);
    if (answered < 3 || !s.finish()) {
        why = "the run did not go as played";
        return -1;
    }
    return kib;
}

void BM_AudioGameScreenPeakMemoryThroughARun(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string mixer = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    long game = 0, whole = 0, minimal = 0, plain = 0, session = 0;
    std::string why;
    peakThroughARun(mixer, why, session);  // every measured run finds its pictures in the cache
    for (auto _ : state) {
        const long kib = peakThroughARun(mixer, why, session);
        const long m = minimalProgramKiB(""), p = minimalProgramKiB("", ZV_MINIMAL_BINARY);
        if (kib < 0 || m <= 0 || p <= 0) {
            state.SkipWithError(kib < 0 ? why.c_str() : "the minimal SDL2 program failed");
            return;
        }
        game = std::max(game, kib);
        whole = std::max(whole, session);
        minimal = std::max(minimal, m);
        plain = std::max(plain, p);
    }
    reportAgainstMinimal(state, game, minimal, plain);
    state.counters["session_MiB"] = static_cast<double>(whole) / 1024.0;
}
BENCHMARK(BM_AudioGameScreenPeakMemoryThroughARun)
    ->Args({22050, 1})
    ->Args({48000, 2})
    ->ArgNames({"rate", "channels"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The packaged asset folder as the build leaves it (what installs), in megabytes of 10^6 bytes:
// all of it, and its sounds.
void BM_AudioAssetSize(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::uintmax_t total = 0, sounds = 0;
    for (auto _ : state) {
        total = sounds = 0;
        for (const auto& e : fs::recursive_directory_iterator(ZV_ASSETS_DIR)) {
            if (!e.is_regular_file()) continue;
            const auto ext = e.path().extension();
            total += e.file_size();
            if (ext == ".ogg" || ext == ".wav") sounds += e.file_size();
        }
    }
    state.counters["assets_MB"] = static_cast<double>(total) / 1e6;
    state.counters["sounds_MB"] = static_cast<double>(sounds) / 1e6;
}
BENCHMARK(BM_AudioAssetSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
