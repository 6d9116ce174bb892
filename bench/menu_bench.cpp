// The main menu: a whole launch (bootstrap, loading screen, the complete menu) to its first
// drawn frame on a fresh data folder, a frame of the waiting menu, and opening each of the
// menu's panels, which shows it in the very frame that follows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/GameRegistry.h"
#include "menu/mainmenu.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/ProfileStore.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Widgets.h"
#include "services/PlayerProfile.h"

namespace {

// The process from its start to the answer of `draw` once the menu runs: the bootstrap scene
// loads the menu through its loading screen in four frames.
void BM_MenuLaunchToFirstDrawnFrame(benchmark::State& state) {
    double toFrame = 0;
    for (auto _ : state) {
        TempDir data("zv-bench-run");
        ProcessRun run = runGame(ZV_ASSETS_DIR, data, "bootstrap", "frames 5\nscene\ndraw\nquit\n");
        if (run.error.empty() && run.output.find("\"scene\":\"main\"") == std::string::npos)
            run.error = "the menu was not running after five frames";
        if (!run.error.empty() || run.answers.size() < 3) {
            state.SkipWithError(run.error.empty() ? "no answer to draw" : run.error.c_str());
            break;
        }
        state.SetIterationTime(run.answers[2]);
        toFrame += run.answers[2];
    }
    if (state.iterations() > 0)
        state.counters["to_first_frame_ms"] = 1000.0 * toFrame / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuLaunchToFirstDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

using Menu = BenchMenu;

// One frame of the menu while it waits for the player (drawing aside): nothing to allocate.
void BM_MenuWaitingFrame(benchmark::State& state) {
    Menu m;
    m.app->engine().drawEachFrame = false;
    for (int i = 0; i < 3; ++i) m.app->step();
    const std::uint64_t before = allocationsSoFar();
    for (auto _ : state) m.app->step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsSoFar() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuWaitingFrame)->Unit(benchmark::kMicrosecond);

// Opening a panel and drawing the next frame at 540 x 960, then closing it; the panel must be
// on screen in that frame. Arg: 0 nick, 1 gender, 2 settings, 5 the leaderboard, 8 the change
// offer, 9 the nick-required panel.
void BM_MenuOpenPanelAndDraw(benchmark::State& state) {
    Menu m;
    zv::mainmenu& menu = m.menu();
    const int which = static_cast<int>(state.range(0));
    zv::Node* panel = which == 0 ? menu.panel_nick : which == 1 ? menu.genderPanel : which == 2 ? menu.settingsPanel
                      : which == 5 ? menu.panel_cup : which == 8 ? menu.panel_nick_change_1_time : menu.nick_gerek_panel;
    auto open = [&] {
        if (which == 5) menu.open_leader();
        else if (which == 8) menu.nick_1_time();
        else if (which == 9) menu.nick_gerek();
        else menu.open_panels(which);
    };
    auto close = [&] { panel->SetActive(false); };
    if (which == 5) zv::Prefs().setInt(zv::profile::kRegistered, 1);  // it opens for a registered player
    zv::Renderer& r = m.app->offscreen();
    open();  // the first opening rasterises the panel's texts once
    m.app->step();
    r.draw(m.app->scene());
    close();
    for (auto _ : state) {
        open();
        m.app->step();
        r.draw(m.app->scene());
        if (!panel->activeInHierarchy()) {
            state.SkipWithError("the panel was not on screen in the frame after it opened");
            break;
        }
        state.PauseTiming();
        close();
        m.app->step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuOpenPanelAndDraw)->Arg(0)->Arg(1)->Arg(2)->Arg(5)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

// Hands 200 records to the leaderboard screen as the leaderboard service does, ROUND making
// each delivery's nicks and scores new.
void deliverBoard(zv::mainmenu& menu, int round) {
    for (int k = 0; k < 200; ++k)
        menu.set_rank(k, "Oyuncu" + std::to_string(round * 1000 + k), k % 26, 1000000LL * (200 - k) + round, k % 4);
    menu.set_me_rank();
}

// Opening the leaderboard on a full board of 200 new records and drawing the first frame that
// shows them at 540 x 960: the labels on screen are new and rasterised once; the rows out of the
// list's view are not drawn, and rasterised when they scroll into it.
void BM_LeaderboardOpenFilledAndDraw(benchmark::State& state) {
    Menu m;
    zv::mainmenu& menu = m.menu();
    zv::Prefs().setInt(zv::profile::kRegistered, 1);
    zv::Renderer& r = m.app->offscreen();
    int round = 0;
    std::uint64_t rasters = 0;
    for (auto _ : state) {
        menu.open_leader();
        deliverBoard(menu, ++round);
        const std::uint64_t before = r.stats().textRasters;
        m.app->step();
        r.draw(m.app->scene());
        rasters += r.stats().textRasters - before;
        state.PauseTiming();
        menu.close_panels(5);
        m.app->step();
        state.ResumeTiming();
    }
    state.counters["text_rasters"] = static_cast<double>(rasters) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LeaderboardOpenFilledAndDraw)->Unit(benchmark::kMillisecond);

// One frame of the open, filled leaderboard while its list scrolls 12 pixels a frame, up and
// down through all 197 rows, drawn at 540 x 960: no label is rasterised again.
void BM_LeaderboardScrollingFrame(benchmark::State& state) {
    Menu m;
    zv::mainmenu& menu = m.menu();
    zv::Prefs().setInt(zv::profile::kRegistered, 1);
    zv::Renderer& r = m.app->offscreen();
    menu.open_leader();
    deliverBoard(menu, 1);
    zv::ScrollContent& list = *menu.panel_cup_alt->parent()->scroll();
    float step = -12;
    for (int i = 0; i < 3000; ++i) {  // once through the list and back: every label rasterised
        list.scrollBy(0, i < 1500 ? -12.0f : 12.0f);
        m.app->step();
        r.draw(m.app->scene());
    }
    const std::uint64_t rasters = r.stats().textRasters, pictures = r.stats().spriteRasters;
    const float end = -(static_cast<float>(menu.panel_cup_alt->rect.bottom - menu.panel_cup_alt->rect.top));
    for (auto _ : state) {
        const float top = menu.panel_cup_alt->rect.top;
        if (top + step <= end + 800 || top + step >= 0) step = -step;
        list.scrollBy(0, step);
        m.app->step();
        r.draw(m.app->scene());
    }
    state.counters["text_rasters_per_frame"] =
        static_cast<double>(r.stats().textRasters - rasters) / static_cast<double>(state.iterations());
    state.counters["picture_rasters_per_frame"] =
        static_cast<double>(r.stats().spriteRasters - pictures) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LeaderboardScrollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
