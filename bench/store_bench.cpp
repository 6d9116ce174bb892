// The menu store: opening the avatar page again draws it from the renderer's caches (no picture
// rasterised), and the resident memory of a whole process with the avatar page on screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "menu/mainmenu.h"
#include "platform/App.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace {

// Each iteration goes back to the store front and opens the avatar page again, drawing both
// with the software renderer at 540 x 960, as a player flipping between the pages would see them.
void BM_StoreReopenAvatarPage(benchmark::State& state) {
    TempDir data("zv-bench");
    zv::registerGameComponents();
    auto app = std::make_unique<zv::App>(headlessOptions(data, ZV_ASSETS_DIR, "main"));
    app->step();
    zv::mainmenu& menu = *app->scene().findComponent<zv::mainmenu>();
    zv::Renderer& r = app->offscreen();
    menu.open_panels(3);
    r.draw(app->scene());
    const zv::Renderer::Stats front = r.stats();
    menu.open_panels(4);
    r.draw(app->scene());
    const zv::Renderer::Stats first = r.stats();
    for (auto _ : state) {
        menu.close_panels(6);
        r.draw(app->scene());
        menu.open_panels(4);
        r.draw(app->scene());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sprite_rasters_first_open"] = static_cast<double>(first.spriteRasters - front.spriteRasters);
    state.counters["sprite_rasters_per_reopen"] = static_cast<double>(r.stats().spriteRasters - first.spriteRasters) / n;
    state.counters["text_rasters_per_reopen"] = static_cast<double>(r.stats().textRasters - first.textRasters) / n;
    app.reset();
}
BENCHMARK(BM_StoreReopenAvatarPage)->Unit(benchmark::kMillisecond);

// The largest resident memory of the game process, headless, with the store's avatar page drawn.
void BM_StoreAvatarPageResidentMemory(benchmark::State& state) {
    measurePeakResidentMemory(state, "main", [](const std::filesystem::path& data) {
        return "frames 2\ncall mainmenu.open_panels 3\ncall mainmenu.open_panels 4\nscreenshot " +
               (data / "avatars.png").string() + "\nframes 30\ndraw\nquit\n";
    });
}
BENCHMARK(BM_StoreAvatarPageResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
