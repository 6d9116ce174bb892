// Fitting text into the game screen's frames: the cost of one fit, and whole frames of the
// question screen with long texts and while a panel fades, counting the labels rasterised after
// the first frame (fitted text is rasterised once, when it changes, and neither the fading nor
// the fitting rasterises anything again).
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <memory>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/FontFaces.h"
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
// 540 x 960 screen's scale, with the font already open and set to each size in turn as the
// renderer's is.
void BM_TextFitQuestionAndAnswer(benchmark::State& state) {
    if (!TTF_WasInit()) TTF_Init();
    zv::FontFaces fonts(std::filesystem::path(ZV_ASSETS_DIR) / "fonts");
    auto fontAt = [&](int size) { return fonts.at(false, size); };
    const zv::TextFrame question = zv::scaleFrame(zv::lozenge::kQuestion, 0.5f);
    const zv::TextFrame answer = zv::scaleFrame(zv::lozenge::kAnswer, 0.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::fitText(fontAt, kLongQuestion, question));
        benchmark::DoNotOptimize(zv::fitText(fontAt, "WOLFGANG AMADEUS MOZART", answer));
    }
}
BENCHMARK(BM_TextFitQuestionAndAnswer)->Unit(benchmark::kMicrosecond);

// Questions of both languages as the bank holds them, each different from the one before.
struct ShownQuestion {
    const char* question;
    std::array<std::string, 4> answers;
};
const ShownQuestion kQuestions[] = {
    {"Which river flows through the city of Baghdad?", {"Tigris", "Euphrates", "Jordan", "Orontes"}},
    {"Which is the longest continental mountain range in the world?",
     {"Andes", "Rocky Mountains", "Himalayas", "Ural Mountains"}},
    {kLongQuestion, kLongAnswers},
    {"Bağdat şehrinin içinden hangi nehir geçer?", {"Dicle", "Fırat", "Şeria", "Asi"}},
    {"Dünyanın en uzun kıta dağ silsilesi hangisidir?", {"And Dağları", "Kayalık Dağları", "Himalayalar", "Ural Dağları"}},
};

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

// The frame in which a new question comes: its question and answers fitted and rasterised, and
// the screen drawn, at 540 x 960, with another question each time.
void BM_TextFitNewQuestionFrame540(benchmark::State& state) {
    Screen s;
    zv::Renderer& r = s.app->offscreen();
    r.draw(s.app->scene());
    const auto texts = r.stats().textRasters;
    std::size_t next = 0;
    for (auto _ : state) {
        const ShownQuestion& q = kQuestions[next++ % std::size(kQuestions)];
        s.ui().ShowQuestion(q.question, q.answers);
        s.app->step();
        r.draw(s.app->scene());
    }
    state.counters["text_rasters_per_frame"] =
        static_cast<double>(r.stats().textRasters - texts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextFitNewQuestionFrame540)->Unit(benchmark::kMillisecond);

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
