#include "menu/loading_screen.h"

#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Log.h"

namespace zv {

void loading_screen::describe(Describe<loading_screen>& d) {
    d.field("progresstext", &loading_screen::progresstext);
    d.field("slider_p", &loading_screen::slider_p);
    d.field("loading_panel", &loading_screen::loading_panel);
    d.field("bar_image", &loading_screen::bar_image);
    d.computed("async", [](const loading_screen& ls) -> nlohmann::json {
        if (!ls.async) return nullptr;
        return {{"scene", ls.async->scene},
                {"progress", ls.async->progress},
                {"isDone", ls.async->isDone},
                {"allowSceneActivation", ls.async->allowSceneActivation}};
    });
    d.method("LoadScreemExample", &loading_screen::LoadScreemExample);
    d.method("bar_fill", &loading_screen::bar_fill);
}

void loading_screen::LoadScreemExample(std::string LVL) { start(LoadingScreen(std::move(LVL))); }

void loading_screen::bar_fill(float value) {
    if (bar_image && slider_p) {
        float span = slider_p->maxValue - slider_p->minValue;
        bar_image->fillAmount = span != 0 ? (value - slider_p->minValue) / span : 0;
    }
}

// Progress as a whole percentage ("45%").
void loading_screen::show(float progress) {
    if (slider_p) slider_p->setValue(progress);
    if (progresstext) progresstext->setText(Culture::format(progress * 100.0, "0") + "%");
}

Task loading_screen::LoadingScreen(std::string lvl) {
    if (loading_panel) loading_panel->SetActive(true);
    async = SceneManager::LoadSceneAsync(lvl);
    // Hold the built scene back so the bar can show the end of the load first.
    async->allowSceneActivation = false;
    // The loading screen gives way slowly: the new scene shows through it as it fades, so even a
    // load of a tenth of a second is seen, not flashed, and the new scene is drawn at once.
    async->fadeSeconds = kFadeSeconds;
    std::shared_ptr<AsyncLoad> load = async;
    while (!load->isDone) {
        if (!load->error.empty()) {
            // The engine has logged why; give the screen back rather than spin at a frozen bar.
            Log::error("loading screen: " + lvl + " did not load");
            if (loading_panel) loading_panel->SetActive(false);
            co_return;
        }
        show(load->progress);
        // The engine reports exactly 0.9 once the scene is built and only activation remains.
        if (load->progress == 0.9f) {
            if (slider_p) slider_p->setValue(1.0f);
            float shown = slider_p ? slider_p->value() : 1.0f;
            if (progresstext) progresstext->setText(Culture::format(shown * 100.0, "0") + "%");
            load->allowSceneActivation = true;
        }
        co_await nextFrame();
    }
}

}  // namespace zv
