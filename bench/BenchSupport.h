#pragma once
// What the benchmarks share: temporary folders (the tests' TempDir), the options of a headless game, and a run of
// the game binary as a player would start it (headless, driven on stdin), measured: the seconds
// to the first answer, to the exit, and the largest resident memory it reached.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "../tests/TempDir.h"
#include "app/GameRegistry.h"
#include "menu/mainmenu.h"
#include "platform/App.h"
#include "platform/ProfileStore.h"
#include "platform/Scene.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

extern char** environ;

using zv::test::TempDir;

// Every operator new of the benchmark process so far (counted in engine_bench.cpp).
std::uint64_t allocationsSoFar();

// The benchmark process and the games it starts keep their rasterised pictures in a temporary
// folder of their own, never in the real ~/.cache; a benchmark that needs a cold or a warm cache
// gives a folder of its own to runGame.
inline const std::string& benchCacheHome() {
    static TempDir dir("zv-bench-cache");
    static bool set = ::setenv("XDG_CACHE_HOME", dir.string().c_str(), 1) == 0;
    (void)set;
    return dir.path().native();
}

// A headless game on SCENE with a fixed seed and no log on stderr.
inline zv::AppOptions headlessOptions(const std::filesystem::path& data, const std::filesystem::path& assets,
                                      const std::string& scene, double dt = 1.0 / 60) {
    benchCacheHome();
    zv::AppOptions o;
    o.headless = true;
    o.dataDir = data;
    o.assetsDir = assets;
    o.lang = "en";
    o.seed = 1;
    o.scene = scene;
    o.dt = dt;
    o.echoLog = false;
    o.settings["board"] = "off";  // no board answers in a benchmark
    return o;
}

// A headless game of the packaged assets on SCENE, in a data folder of its own that goes with it.
struct BenchGame {
    TempDir data{"zv-bench"};
    std::unique_ptr<zv::App> app;
    explicit BenchGame(const std::string& scene, double dt = 1.0 / 60) {
        zv::registerGameComponents();
        app = std::make_unique<zv::App>(headlessOptions(data, ZV_ASSETS_DIR, scene, dt));
    }
    ~BenchGame() { app.reset(); }  // before its data folder goes
};

// The main menu after its first frame.
struct BenchMenu : BenchGame {
    BenchMenu() : BenchGame("main") { app->step(); }
    zv::mainmenu& menu() { return *app->scene().findComponent<zv::mainmenu>(); }
};

// A run on the game screen, with the first-joker hint already seen.
struct BenchRun : BenchGame {
    explicit BenchRun(double dt = 1.0 / 60) : BenchGame("Start", dt) {
        zv::Prefs().setInt(zv::profile::kFirstJokerTime, 255);
    }
    zv::GameProcess& game() { return *app->scene().findComponent<zv::GameProcess>(); }
    zv::UIManager& ui() { return *app->scene().findComponent<zv::UIManager>(); }
    // Steps until the question on screen waits for an answer.
    void untilAnswers() {
        while (!(ui().allAnswersAreDisplayed && game().state == zv::State::WAITING_ANSWER)) app->step();
    }
};

struct ProcessRun {
    double firstAnswer = 0, exit = 0;
    long maxRssKiB = 0;
    std::string output, error;
    std::vector<double> answers;  // seconds from the start to each answer line
};

// The largest resident memory the process PID has had so far (VmHWM), in KiB.
inline long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The environment of this process with XDG_CACHE_HOME set to CACHE_HOME.
inline std::vector<std::string> environmentWithCache(const std::string& cacheHome) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_CACHE_HOME=" + cacheHome);
    return env;
}

// A headless game process started on SCENE with its driver on its standard input and output.
struct GameProcessPipes {
    pid_t pid = -1;
    int in = -1, out = -1;  // the game's input (written) and output (read)
    std::string error;
};
inline GameProcessPipes spawnGame(const std::filesystem::path& assets, const std::filesystem::path& data,
                                  const std::string& scene, const std::vector<std::string>& extra,
                                  const std::string& cacheHome) {
    GameProcessPipes g;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) {
        g.error = "pipe failed";
        return g;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<std::string> args{ZV_BINARY, "--headless", "--stdio", "--scene", scene, "--assets", assets.string(),
                                  "--data-dir", data.string(), "--lang", "en", "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environmentWithCache(cacheHome.empty() ? benchCacheHome() : cacheHome);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int rc = posix_spawn(&g.pid, ZV_BINARY, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        g.error = "cannot start " ZV_BINARY;
        return g;
    }
    g.in = in[1];
    g.out = out[0];
    return g;
}

// A game process driven one command at a time: each answer is read before the next command.
class GameSession {
public:
    GameSession(const std::filesystem::path& data, const std::string& scene, const std::vector<std::string>& extra)
        : g_(spawnGame(ZV_ASSETS_DIR, data, scene, extra, "")) {}
    ~GameSession() { finish(); }
    const std::string& error() const { return g_.error; }
    pid_t pid() const { return g_.pid; }
    // The driver's answer to LINE (a discarded object when the game has gone).
    nlohmann::json ask(const std::string& line) {
        const std::string sent = line + "\n";
        if (g_.in < 0 || ::write(g_.in, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return {};
        std::string got;
        for (char c; ::read(g_.out, &c, 1) == 1 && c != '\n';) got += c;
        return nlohmann::json::parse(got, nullptr, false);
    }
    // Starts the process's high-water mark of resident memory afresh from what it holds now.
    bool resetPeak() {
        std::ofstream f("/proc/" + std::to_string(g_.pid) + "/clear_refs");
        f << "5";
        return static_cast<bool>(f.flush());
    }
    // Quits the game and waits for it; true when it ended well.
    bool finish() {
        if (g_.pid < 0) return false;
        ask("quit");
        ::close(g_.in);
        ::close(g_.out);
        int status = 0;
        ::waitpid(g_.pid, &status, 0);
        g_.pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    GameProcessPipes g_;
};

// SCRIPT is the driver's input (commands, one per line, ending with quit). EXTRA are more
// arguments of the game; CACHE_HOME its XDG_CACHE_HOME (empty: the benchmark process's own).
inline ProcessRun runGame(const std::filesystem::path& assets, const std::filesystem::path& data,
                          const std::string& scene, const std::string& script,
                          const std::vector<std::string>& extra = {}, const std::string& cacheHome = "") {
    using Clock = std::chrono::steady_clock;
    ProcessRun run;
    auto t0 = Clock::now();
    GameProcessPipes g = spawnGame(assets, data, scene, extra, cacheHome);
    if (!g.error.empty()) {
        run.error = g.error;
        return run;
    }
    const pid_t pid = g.pid;
    ssize_t wrote = ::write(g.in, script.data(), script.size());
    // Every command but the last (quit) answers with one line; once they are all in, the
    // process's own high-water mark of resident memory is read before it quits. (The exit's
    // rusage would not do: a spawned child's maximum includes the parent's memory it shared
    // until exec.)
    const size_t answers = static_cast<size_t>(std::count(script.begin(), script.end(), '\n'));
    size_t lines = 0;
    char buf[4096];
    for (ssize_t n; lines + 1 < answers && (n = ::read(g.out, buf, sizeof buf)) > 0;) {
        if (lines == 0 && std::string_view(buf, static_cast<size_t>(n)).find('\n') != std::string_view::npos)
            run.firstAnswer = std::chrono::duration<double>(Clock::now() - t0).count();
        run.output.append(buf, static_cast<size_t>(n));
        lines = static_cast<size_t>(std::count(run.output.begin(), run.output.end(), '\n'));
        while (run.answers.size() < lines) run.answers.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    run.maxRssKiB = peakResidentKiB(pid);
    ::close(g.in);
    for (ssize_t n; (n = ::read(g.out, buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<size_t>(n));
    ::close(g.out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit = std::chrono::duration<double>(Clock::now() - t0).count();
    if (wrote != static_cast<ssize_t>(script.size()) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.error = "the game did not run to its end";
    else if (run.output.find("\"ok\":false") != std::string::npos)
        run.error = "a command failed: " + run.output;
    return run;
}

// Each iteration runs the game on SCENE, fresh data folder, with the driver's input SCRIPT(data
// folder) and is timed as the whole process; max_rss_MiB is the largest resident memory of them.
inline void measurePeakResidentMemory(benchmark::State& state, const std::string& scene,
                                      const std::function<std::string(const std::filesystem::path&)>& script) {
    long rss = 0;
    for (auto _ : state) {
        TempDir data("zv-bench-run");
        ProcessRun run = runGame(ZV_ASSETS_DIR, data, scene, script(data));
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.exit);
        rss = std::max(rss, run.maxRssKiB);
    }
    state.counters["max_rss_MiB"] = static_cast<double>(rss) / 1024.0;
}
