// The game beside the minimal SDL2 program (bench/minimal), measured in this one process so that
// the figures are ratios that hold however fast the machine is today:
// - a whole launch, headless, to the first drawn frame of the complete menu, against the minimal
//   program's launch to its one drawn frame, at 540 x 960 and 1080 x 1920, with a cold cache of
//   rasterised pictures (the first launch after installing) and a warm one (every launch after);
// - the game screen's first frame after the loading screen against its steady frame;
// - the game screen's steady frame against the minimal program's frame with one full-screen
//   blended layer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MinimalFrame.h"
#include "app/GameRegistry.h"
#include "menu/mainmenu.h"
#include "platform/App.h"
#include "platform/ProfileStore.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Seconds from starting the minimal program to its line saying the frame is drawn; negative
// when it failed.
double minimalLaunch(int w, int h) {
    int out[2];
    if (pipe2(out, O_CLOEXEC)) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::string font = (fs::path(ZV_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf").string();
    std::string binary = ZV_MINIMAL_BINARY;
    char* argv[] = {binary.data(), size.data(), font.data(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    double seconds = -1;
    if (rc == 0) {
        char buf[256];
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0) seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        while (::read(out[0], buf, sizeof buf) > 0) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seconds = -1;
    }
    ::close(out[0]);
    return seconds;
}

// Seconds from starting the game on the bootstrap scene to the answer of `draw` once the
// menu runs (the bootstrap goes to the menu through its loading screen in five frames).
double gameLaunch(const fs::path& data, const std::string& cacheHome, int w, int h, std::string& error) {
    ProcessRun run = runGame(ZV_ASSETS_DIR, data, "bootstrap", "frames 5\nscene\ndraw\nquit\n",
                             {"--size", std::to_string(w) + "x" + std::to_string(h)}, cacheHome);
    error = run.error;
    if (error.empty() && run.output.find("\"scene\":\"main\"") == std::string::npos)
        error = "the menu was not running after five frames";
    if (error.empty() && run.answers.size() < 3) error = "no answer to draw";
    return error.empty() ? run.answers[2] : -1;
}

// Args: the width (540 or 1080, portrait 9:16) and whether the cache is warm. Each iteration
// runs the game and the minimal program one after the other; the ratio is taken pair by pair
// and its median reported, with the medians of both launches.
void BM_LaunchVsMinimal(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    const bool warm = state.range(1) != 0;
    TempDir warmCache("zv-bench-warm-cache"), warmData("zv-bench-warm-data");
    std::string error;
    if (warm && gameLaunch(warmData, warmCache.string(), w, h, error) < 0) {  // the install's first launch
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> games, minimals, ratios;
    for (auto _ : state) {
        TempDir coldCache, coldData;
        if (!warm) {
            coldCache = TempDir("zv-bench-cold-cache");
            coldData = TempDir("zv-bench-cold-data");
        }
        const double game = warm ? gameLaunch(warmData, warmCache.string(), w, h, error)
                                 : gameLaunch(coldData, coldCache.string(), w, h, error);
        const double minimal = minimalLaunch(w, h);
        if (game < 0 || minimal <= 0) {
            state.SkipWithError(game < 0 ? error.c_str() : "the minimal program did not draw");
            return;
        }
        state.SetIterationTime(game);
        games.push_back(game);
        minimals.push_back(minimal);
        ratios.push_back(game / minimal);
    }
    state.counters["game_ms"] = 1000 * median(games);
    state.counters["minimal_ms"] = 1000 * median(minimals);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_LaunchVsMinimal)
    ->ArgsProduct({{540, 1080}, {0, 1}})
    ->ArgNames({"width", "warm"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The menu's START through the loading screen (the first game of a launch), every loading frame
// drawn as a window draws it; then the game screen's first frame, against the median of 60 of
// its frames once the question waits for an answer. Drawn at 540 x 960 with the software
// renderer. The first frame also lays the fading loading screen over the game.
void BM_GameFirstFrameAfterLoading(benchmark::State& state) {
    std::vector<double> firsts, steadies, ratios;
    std::uint64_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchMenu m;
        zv::Renderer& r = m.app->offscreen();
        r.draw(m.app->scene());
        zv::Prefs().setInt(zv::profile::kFirstOpeningLs, 0);
        zv::Prefs().setInt(zv::profile::kFirstJokerTime, 255);
        m.menu().StartGame();
        for (int i = 0; i < 2000 && m.app->scene().name() != "Start"; ++i) {
            m.app->step();
            if (m.app->scene().name() != "Start") r.draw(m.app->scene());
        }
        if (m.app->scene().name() != "Start") {
            state.SkipWithError("the game screen did not come");
            return;
        }
        const std::uint64_t before = r.stats().spriteRasters;
        state.ResumeTiming();
        auto t0 = Clock::now();
        r.draw(m.app->scene());
        const double first = seconds(t0);
        state.PauseTiming();
        made += r.stats().spriteRasters - before;
        auto& ui = *m.app->scene().findComponent<zv::UIManager>();
        auto& game = *m.app->scene().findComponent<zv::GameProcess>();
        for (int i = 0; i < 2000 && !(ui.allAnswersAreDisplayed && game.state == zv::State::WAITING_ANSWER); ++i) {
            m.app->step();
            r.draw(m.app->scene());
        }
        std::vector<double> frames;
        for (int i = 0; i < 60; ++i) {
            m.app->step();
            auto t1 = Clock::now();
            r.draw(m.app->scene());
            frames.push_back(seconds(t1));
        }
        firsts.push_back(first);
        steadies.push_back(median(frames));
        ratios.push_back(first / median(frames));
        state.ResumeTiming();
    }
    state.counters["first_ms"] = 1000 * median(firsts);
    state.counters["steady_ms"] = 1000 * median(steadies);
    state.counters["ratio"] = median(ratios);
    state.counters["pictures_made_in_first"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFirstFrameAfterLoading)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game screen's frame while a question waits (drawn at 540 x 960, the software renderer),
// against the minimal program's frame with one full-screen blended layer at the same size, the
// two taken in turn.
void BM_SteadyFrameVsMinimalBlended(benchmark::State& state) {
    BenchRun run;
    run.untilAnswers();
    std::unique_ptr<zv::App>& app = run.app;
    zv::Renderer& r = app->offscreen();
    zv::bench::MinimalFrame minimal(540, 960, (fs::path(ZV_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf").string());
    minimal.addBlendedLayer();
    for (int i = 0; i < 5; ++i) {
        r.draw(app->scene());
        minimal.draw();
    }
    std::vector<double> games, minimals;
    for (auto _ : state) {
        auto t0 = Clock::now();
        r.draw(app->scene());
        const double g = seconds(t0);
        t0 = Clock::now();
        minimal.draw();
        minimals.push_back(seconds(t0));
        games.push_back(g);
        state.SetIterationTime(g);
    }
    state.counters["game_ms"] = 1000 * median(games);
    state.counters["minimal_blended_ms"] = 1000 * median(minimals);
    state.counters["ratio"] = median(games) / median(minimals);
    app.reset();
}
BENCHMARK(BM_SteadyFrameVsMinimalBlended)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
