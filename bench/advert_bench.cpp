// The game-screen frame with the banner and a house advert's card on screen, drawn with the
// software renderer at 540 x 960: one frame's update and drawing together.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "platform/Adverts.h"
#include "platform/App.h"
#include "platform/ProfileStore.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "services/VexoAds.h"

namespace {

void BM_AdvertFrameWithBannerAndCard540(benchmark::State& state) {
    TempDir data{"zv-bench"};
    zv::registerGameComponents();
    auto app = std::make_unique<zv::App>(headlessOptions(data, ZV_ASSETS_DIR, "Start"));
    zv::Prefs().setInt(zv::profile::kFirstJokerTime, 255);
    zv::ads::settings().countdownSeconds = 1e6;  // the card stays for the whole benchmark
    auto& ads = zv::ads::provider();
    while (ads.bannerPhase() != zv::ads::Phase::Showing || ads.rewardedPhase() != zv::ads::Phase::Loaded) app->step();
    zv::UIManager& ui = *app->scene().findComponent<zv::UIManager>();
    ui.timer_p_on = true;
    app->scene().findComponent<zv::VexoAds>()->jokeraldik();
    app->step();
    if (ads.rewardedPhase() != zv::ads::Phase::Showing) {
        state.SkipWithError("no advert on screen");
        return;
    }
    zv::Renderer& r = app->offscreen();
    r.draw(app->scene());
    const auto texts = r.stats().textRasters, sprites = r.stats().spriteRasters;
    std::int64_t frames = 0;
    for (auto _ : state) {
        app->step();
        r.draw(app->scene());
        if (ui.timer_game < 2) ui.timer_start();  // the question keeps waiting behind the card
        ++frames;
    }
    // Texts change once a second (the card's countdown, the timer), pictures never.
    state.counters["text_rasters_per_frame"] = static_cast<double>(r.stats().textRasters - texts) / static_cast<double>(frames);
    state.counters["sprite_rasters_after_first"] = static_cast<double>(r.stats().spriteRasters - sprites);
    app.reset();
}
BENCHMARK(BM_AdvertFrameWithBannerAndCard540)->Unit(benchmark::kMillisecond);

}  // namespace
