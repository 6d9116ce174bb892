// The game scene: a whole run as fast as the machine allows, one frame while a question waits,
// and drawing the screen with the software renderer at 540 x 960.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/ProfileStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/CamerasBehaviour.h"

namespace {
namespace fs = std::filesystem;

using Game = BenchRun;

// Fifteen right answers, driven frame by frame; reports game seconds per wall-clock second.
void BM_RoundWholeRun(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        Game g(1.0 / 60);
        auto t0 = std::chrono::steady_clock::now();
        double g0 = zv::Time::time();
        while (g.game().state != zv::State::MILLION_WON || g.ui().millionWinPanel->activeSelf() == false) {
            g.untilAnswers();
            int n = g.game().currentQuestionNumber;
            g.ui().AnswerButton(g.game().question.CorrectAnswer());
            while (g.game().currentQuestionNumber == n && g.game().state != zv::State::MILLION_WON) g.app->step();
            if (g.game().state == zv::State::MILLION_WON) {
                for (int i = 0; i < 300; ++i) g.app->step();
                break;
            }
        }
        gameSeconds += zv::Time::time() - g0;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_RoundWholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the game scene while a question waits for an answer (the timer counting).
void BM_RoundWaitingFrame(benchmark::State& state) {
    Game g(1.0 / 60);
    g.untilAnswers();
    for (auto _ : state) {
        g.app->step();
        if (g.ui().timer_game < 2) g.ui().timer_start();  // keep it waiting
    }
}
BENCHMARK(BM_RoundWaitingFrame)->Unit(benchmark::kMicrosecond);

// Drawing the question screen into a 540 x 960 software surface.
void BM_RoundDraw540(benchmark::State& state) {
    Game g(1.0 / 60);
    g.untilAnswers();
    zv::Renderer& r = g.app->offscreen();
    r.draw(g.app->scene());
    auto texts = r.stats().textRasters;
    const std::uint64_t allocations = allocationsSoFar();
    for (auto _ : state) r.draw(g.app->scene());
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - texts);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsSoFar() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoundDraw540)->Unit(benchmark::kMillisecond);

// A whole frame of the question screen (the step and drawing it at 540 x 960) while the studio's
// cameras move: with CUT, the game cameras cut at every frame (both times at 0); otherwise the
// player camera glides back into place from a far, wide pose that is set again every second.
// The counters show that neither rasterises a picture after the first frame (the texts drawn
// again are the timer's seconds as they count down).
void BM_RoundFrame540Cameras(benchmark::State& state) {
    const bool cut = state.range(0) != 0;
    Game g(1.0 / 60);
    g.untilAnswers();
    auto& director = *g.app->scene().findComponent<zv::CamerasBehaviour>();
    if (cut) {
        director.minGameCameraEnabledTime = director.maxGameCameraEnabledTime = 0;
        director.EnableGameCameras();
    }
    zv::Renderer& r = g.app->offscreen();
    r.draw(g.app->scene());
    const auto sprites = r.stats().spriteRasters, texts = r.stats().textRasters;
    int frame = 0;
    for (auto _ : state) {
        if (!cut && frame++ % 60 == 0) {
            director.playerCamera->position[0] = -500;
            director.playerCamera->position[2] = -2600;
        }
        g.app->step();
        if (g.ui().timer_game < 2) g.ui().timer_start();  // keep the question waiting
        r.draw(g.app->scene());
    }
    state.counters["sprite_rasters_after_first"] = static_cast<double>(r.stats().spriteRasters - sprites);
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - texts);
}
BENCHMARK(BM_RoundFrame540Cameras)->Arg(0)->Arg(1)->ArgName("cut")->Unit(benchmark::kMillisecond);

// A whole frame of the question screen (the step and drawing it at 540 x 960) with what the jokers
// leave on it: the poll's shares beside the answers and the friend's answer ringed. The counter
// shows that nothing kept is rasterised again (the texts drawn again are the timer's seconds).
void BM_RoundFrame540KeptResults(benchmark::State& state) {
    Game g(1.0 / 60);
    zv::Prefs().setInt(zv::profile::kJokerPhone, 1);
    g.untilAnswers();
    g.ui().LifelineAudiense();
    while (g.ui().joker_using) g.app->step();
    g.ui().LifelinePhone();
    while (g.ui().joker_using) g.app->step();
    zv::Renderer& r = g.app->offscreen();
    r.draw(g.app->scene());
    const auto texts = r.stats().textRasters;
    for (auto _ : state) {
        g.app->step();
        if (g.ui().timer_game < 2) g.ui().timer_start();  // keep the question waiting
        r.draw(g.app->scene());
    }
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - texts);
}
BENCHMARK(BM_RoundFrame540KeptResults)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Launch of the menu scene "main" to its first drawn frame, as a whole process.
void BM_RoundLaunchToMainFirstFrame(benchmark::State& state) {
    double first = 0;
    for (auto _ : state) {
        TempDir data("zv-bench-run");
        ProcessRun run = runGame(ZV_ASSETS_DIR, data, "main", "draw\nquit\n");
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.exit);
        first += run.firstAnswer;
    }
    if (state.iterations() > 0) state.counters["to_first_frame_ms"] = 1000.0 * first / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoundLaunchToMainFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The largest resident memory of a whole process while a run is on screen: the game scene with a
// question, drawn at 540 x 960, through the second question.
void BM_RoundResidentMemory(benchmark::State& state) {
    measurePeakResidentMemory(state, "Start", [](const std::filesystem::path& data) {
        return "wait 3\nscreenshot " + (data / "q.png").string() + "\nwait 20\nscreenshot " + (data / "q2.png").string() +
               "\nquit\n";
    });
}
BENCHMARK(BM_RoundResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

// The question-change joker draws a new question inside the press: one press, on the shipped bank.
void BM_JokerQuestionChangePress(benchmark::State& state) {
    Game g(1.0 / 60);
    g.untilAnswers();
    for (auto _ : state) g.ui().LifelineChange();
}
BENCHMARK(BM_JokerQuestionChangePress)->Unit(benchmark::kMillisecond);

}  // namespace
