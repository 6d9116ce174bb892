// Engine costs: one frame of a large scene that only waits, drawing a frame of unchanged labels,
// loading a deep scene, and a whole headless process from start to its first drawn frame.
//
// This file replaces the global operator new and delete of the benchmark binary with ones that
// count calls (one relaxed atomic add each), so a benchmark can report how many allocations its
// loop made per iteration.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "platform/Codecs.h"
#include "platform/Component.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Task.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}  // namespace

std::uint64_t allocationsSoFar() { return gAllocations.load(); }

// GCC sees malloc inside new and free inside delete and warns of a mismatch that is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

extern char** environ;

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// A temporary asset folder (the fonts and one scene) and data folder.
struct TempGame {
    TempDir assets{"zv-bench-assets"};
    TempDir data{"zv-bench-data"};
    TempGame(const std::string& scene, const json& doc) {
        fs::create_directories(assets / "fonts");
        fs::create_directories(assets / "scenes");
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(fs::path(ZV_ASSETS_DIR) / "fonts" / f, assets / "fonts" / f);
        fs::copy_file(fs::path(ZV_ASSETS_DIR) / "settings.json", assets / "settings.json");  // the game needs its settings
        std::ofstream(assets / "scenes" / (scene + ".json")) << doc.dump();
    }
    std::unique_ptr<zv::App> start(const std::string& scene) const {
        return std::make_unique<zv::App>(headlessOptions(data, assets, scene));
    }
};

// A component that starts one task waiting far beyond any benchmark's game time, and does a
// little work per frame as game components do.
class BenchWaiter : public zv::Component {
public:
    static void describe(zv::Describe<BenchWaiter>& d) {
        d.field("label", &BenchWaiter::label);
        d.state("frames", &BenchWaiter::frames);
    }
    void Start() override { start(Wait()); }
    void Update() override { ++frames; }
    zv::Task Wait() {
        co_await zv::seconds(1e7);
        ++frames;
    }
    zv::Node* label = nullptr;
    int frames = 0;
};

// 50 panels of 40 nodes each (2,000 nodes): a panel with 4 labels, a logic node carrying a
// waiting component, and a grid of 33 image cells. 200 labels and 50 tasks in all. (The inner
// repeats use no placeholder: the outer repeat fills {n} in its whole subtree first.)
json waitingScene() {
    json cells = json::array();
    cells.push_back({{"name", "Cell"}, {"repeat", 33}, {"box", {0, 0, 20, 20}}, {"image", {{"color", {1, 2, 3, 255}}}}});
    json children = json::array();
    children.push_back({{"name", "Label"}, {"repeat", 4}, {"box", {0, 0, 200, 40}}, {"text", {{"text", "label"}}}});
    children.push_back({{"name", "Logic"}, {"components", {{{"type", "BenchWaiter"}, {"fields", {{"label", "Panel{n}/#0"}}}}}}});
    children.push_back({{"name", "Grid"}, {"children", cells}});
    json panel = {{"name", "Panel{n}"}, {"repeat", 50}, {"image", json::object()}, {"children", children}};
    return {{"nodes", json::array({panel})}};
}

json labelScene() {
    json rows = json::array();
    rows.push_back({{"name", "L{i}"}, {"repeat", 200}, {"box", {0, 0, 1080, 9}},
                    {"text", {{"text", "label {i} · çığ"}, {"size", 8}}}});
    return {{"nodes", json::array({{{"name", "Canvas"}, {"children", rows}}})}};
}

size_t nodeCount(const zv::Scene& s) {
    size_t n = 0;
    s.forEachNode([&](zv::Node&) { ++n; });
    return n;
}

void BM_EngineFrameWaitingScene(benchmark::State& state) {
    zv::registerComponent<BenchWaiter>("BenchWaiter");
    TempGame game("waiting", waitingScene());
    auto app = game.start("waiting");
    zv::Engine& engine = app->engine();
    engine.drawEachFrame = false;
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);  // start, first waits, warm caches
    zv::Scene& scene = *engine.scene();
    if (nodeCount(scene) != 2000 || scene.tasks().size() != 50) {
        state.SkipWithError("the scene is not 2,000 nodes with 50 tasks");
        return;
    }
    std::uint64_t before = gAllocations.load();
    for (auto _ : state) engine.frame(1.0 / 60);
    std::uint64_t allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["tasks"] = static_cast<double>(scene.tasks().size());
    state.counters["nodes"] = static_cast<double>(nodeCount(scene));
}
BENCHMARK(BM_EngineFrameWaitingScene)->Unit(benchmark::kMicrosecond);

void BM_EngineDrawUnchangedLabels(benchmark::State& state) {
    TempGame game("labels", labelScene());
    auto app = game.start("labels");
    zv::Renderer& r = app->offscreen();  // software, 540 x 960
    zv::Scene& scene = app->scene();
    r.draw(scene);
    const std::uint64_t first = r.stats().textRasters;
    std::uint64_t before = gAllocations.load();
    for (auto _ : state) r.draw(scene);
    state.counters["text_rasters_first_frame"] = static_cast<double>(first);
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - first);
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineDrawUnchangedLabels)->Unit(benchmark::kMicrosecond);

// Loading a scene whose nodes form one chain as deep as the loader allows: the time per node
// stays flat from 16 to 64 levels because no level copies the subtree below it.
void BM_EngineLoadDeepScene(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    json doc = json::object({{"name", "N" + std::to_string(depth)}});
    for (int i = depth - 1; i >= 1; --i) doc = json{{"name", "N" + std::to_string(i)}, {"children", json::array({doc})}};
    doc = json{{"nodes", json::array({doc})}};
    for (auto _ : state) benchmark::DoNotOptimize(zv::SceneLoader::fromJson(doc, "deep.json", "deep"));
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_EngineLoadDeepScene)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EngineProcessStartToFirstFrame(benchmark::State& state) {
    json small = {{"nodes", json::array({{{"name", "Canvas"}, {"children", json::array({
        {{"name", "Background"}, {"image", {{"color", {12, 16, 48, 255}}}}},
        {{"name", "Title"}, {"box", {90, 700, 900, 200}}, {"text", {{"text", "ZENTROVAN"}, {"size", 110}, {"bold", true}}}},
        {{"name", "Subtitle"}, {"box", {90, 920, 900, 120}}, {"text", {{"text", "Bilgi yarışması · Quiz"}, {"size", 48}}}},
        {{"name", "Start"}, {"box", {240, 1300, 600, 160}}, {"image", {{"color", {246, 190, 40, 255}}}}, {"button", json::object()}}})}}})}};
    TempGame game("small", small);
    double firstFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir data("zv-bench-run");  // a first launch: no profile yet
        state.ResumeTiming();
        ProcessRun run = runGame(game.assets, data, "small", "screenshot " + (data / "first.png").string() + "\nquit\n");
        state.PauseTiming();
        data = TempDir();
        state.ResumeTiming();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.exit);
        firstFrames += run.firstAnswer;
    }
    if (state.iterations() > 0)
        state.counters["to_first_frame_ms"] = 1000.0 * firstFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
