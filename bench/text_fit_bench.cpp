// Fitting text into the game screen's frames: the cost of one fit, and whole frames of the
// question screen with long texts and while a panel fades, counting the labels rasterised after
// the first frame (fitted text is rasterised once, when it changes, and neither the fading nor
// the fitting rasterises anything again).
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <map>
#include <memory>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "round/GameProcess.h"
#include "round/LozengeMetrics.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

namespace {

const char* kLongQuestion =
    "Bobotie, a baked dish of spiced minced meat with an egg topping, is a classic of which country?";
const std::array<std::string, 4> kLongAnswers{"The Rolling Stones", "Princess Mononoke", "Wolfgang Amadeus Mozart",
                                              "Kiki's Delivery Service"};

// One fit of the long question into its hexagon, and of a long answer into its lozenge, at the
// 540 x 960 screen's scale, with the fonts already open (the renderer keeps them open too).
void BM_TextFitQuestionAndAnswer(benchmark::State& state) {
    if (!TTF_WasInit()) TTF_Init();
    std::map<int, TTF_Font*> fonts;
    auto fontAt = [&](int size) {
        auto [it, added] = fonts.try_emplace(size, nullptr);
        if (added) it->second = TTF_OpenFont((std::filesystem::path(ZV_ASSETS_DIR) / "fonts" / zv::lozenge::kFontFile).c_str(), size);
        return it->second;
    };
    const zv::TextFrame question = zv::scaleFrame(zv::lozenge::kQuestion, 0.5f);
    const zv::TextFrame answer = zv::scaleFrame(zv::lozenge::kAnswer, 0.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::fitText(fontAt, kLongQuestion, question));
        benchmark::DoNotOptimize(zv::fitText(fontAt, "WOLFGANG AMADEUS MOZART", answer));
    }
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
}
BENCHMARK(BM_TextFitQuestionAndAnswer)->Unit(benchmark::kMicrosecond);

struct Screen : BenchRun {
    Screen() {
        untilAnswers();
        // The long texts, then the timer held as a joker's panel holds it, so that its
        // seconds (a label that changes) do not count among the rasterisations.
        ui().ShowQuestion(kLongQuestion, kLongAnswers);
        ui().joker_using = true;
        for (int i = 0; i < 150; ++i) app->step();  // the answers slide in again
    }
};

// A whole frame of the question screen with a long question and long answers (the step and
// drawing it at 540 x 960).
void BM_TextFitQuestionScreenFrame540(benchmark::State& state) {
    Screen s;
    zv::Renderer& r = s.app->offscreen();
    r.draw(s.app->scene());
    const auto texts = r.stats().textRasters;
    for (auto _ : state) {
        s.app->step();
        r.draw(s.app->scene());
    }
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - texts);
}
BENCHMARK(BM_TextFitQuestionScreenFrame540)->Unit(benchmark::kMillisecond);

// The second-chance panel over the question screen, each frame stepped and drawn at 540 x 960:
// with FADING 1 it is opened and closed again and again, the fades tinting and moving what was
// rasterised once; with 0 it stays open, for comparison.
void BM_TextFitPanelFadeFrames540(benchmark::State& state) {
    Screen s;
    zv::Renderer& r = s.app->offscreen();
    zv::Node& panel = *s.ui().panel_lostads;
    panel.SetActive(true);
    for (int i = 0; i < 20; ++i) {
        s.app->step();
        r.draw(s.app->scene());
    }
    const auto texts = r.stats().textRasters;
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0) && frame++ % 12 == 0) panel.SetActive(!panel.activeSelf());  // a fade every 0.2 s
        s.app->step();
        r.draw(s.app->scene());
    }
    state.counters["text_rasters_after_first"] = static_cast<double>(r.stats().textRasters - texts);
}
BENCHMARK(BM_TextFitPanelFadeFrames540)->Arg(0)->Arg(1)->ArgName("fading")->Unit(benchmark::kMillisecond);

}  // namespace
