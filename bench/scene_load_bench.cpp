// Loading the game's two large scene files, main.json (the menu) and Start.json (the game
// screen), in the two steps the loading screen takes them: reading and parsing the file, then
// building the scene from the parsed document (every check, the nodes, the components and their
// Awake). Each iteration is timed as both steps together; the counters give each step's median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace {
using Clock = std::chrono::steady_clock;

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : 1000 * v[v.size() / 2];
}

void BM_SceneFileLoad(benchmark::State& state, const std::string& name) {
    BenchGame game("bootstrap");  // the game's components registered, its assets and a profile
    const std::string file = zv::sceneFile(name);
    std::vector<double> parses, builds;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json doc = nlohmann::json::parse(ss.str());
        const auto t1 = Clock::now();
        auto scene = zv::SceneLoader::fromJson(doc, file, name);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(scene.get());
        const double parse = std::chrono::duration<double>(t1 - t0).count();
        const double build = std::chrono::duration<double>(t2 - t1).count();
        parses.push_back(parse);
        builds.push_back(build);
        state.SetIterationTime(parse + build);
        state.PauseTiming();
        scene.reset();
        doc = nullptr;
        state.ResumeTiming();
    }
    state.counters["read_parse_ms"] = medianMs(parses);
    state.counters["build_ms"] = medianMs(builds);
}
BENCHMARK_CAPTURE(BM_SceneFileLoad, main, std::string("main"))->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_SceneFileLoad, Start, std::string("Start"))->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
