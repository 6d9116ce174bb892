#include "platform/Review.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Overlay.h"
#include "platform/Settings.h"
#include "platform/Web.h"

namespace zv::review {
namespace {
struct State {
    std::vector<std::string> steps;
    bool failNext = false;
    bool showDialog = true;
    overlay::Handle dialog;
};
State& state() {
    static State s;
    return s;
}

void closeDialog() {
    if (state().dialog.live()) state().dialog.node->SetActive(false);
}

void showDialog(Scene& scene) {
    const bool en = overlay::english();
    State& s = state();
    if (!s.dialog.live()) {
        s.dialog = overlay::root(scene, "ReviewDialog");
        Node& r = *s.dialog.node;
        overlay::panel(r, "Veil", {0, 0, 1080, 1920}, Color::rgb(0, 0, 0, 170));
        overlay::panel(r, "Card", {90, 640, 900, 640}, Color{}, "art/panel_small.svg");
        overlay::label(r, "Title", {130, 700, 820, 110}, en ? "ENJOYING ZENTROVAN?" : "ZENTROVAN'I BEĞENDİN Mİ?", 58,
                       Color::rgb(250, 200, 70));
        Text& line = overlay::label(r, "Line", {150, 820, 780, 170},
                                    en ? "A few stars in the store help the quiz grow."
                                       : "Mağazada birkaç yıldız yarışmanın büyümesine yardım eder.",
                                    42, Color{}, false);
        line.wrap = true;
        overlay::label(r, "Stars", {150, 985, 780, 90}, "★★★★★", 64, Color::rgb(250, 200, 70));
        overlay::control(r, "RateNow", {130, 1110, 400, 120}, "art/button_green.svg", en ? "RATE NOW" : "ŞİMDİ PUAN VER", 38,
                         [] {
                             Web::openURL(Settings::text(Settings::kStorePage));
                             closeDialog();
                         });
        overlay::control(r, "Later", {550, 1110, 400, 120}, "art/button_blue.svg", en ? "LATER" : "DAHA SONRA", 38,
                         [] { closeDialog(); });
    }
    s.dialog.node->SetActive(true);
}
}  // namespace

std::shared_ptr<ReviewRequest> ReviewManager::RequestReviewFlow() {
    state().steps.push_back("request");
    auto r = std::make_shared<ReviewRequest>();
    r->isDone = true;
    if (state().failNext) {
        state().failNext = false;
        r->error = "the review service is not available";
    } else {
        r->info.token = "house";
    }
    return r;
}

void ReviewManager::LaunchReviewFlow(const ReviewInfo&) {
    state().steps.push_back("launch");
    Scene* scene = Engine::running() ? Engine::running()->scene() : nullptr;
    if (state().showDialog && scene) showDialog(*scene);
}

std::vector<std::string> drainSteps() {
    std::vector<std::string> out;
    out.swap(state().steps);
    return out;
}

void failNextRequest() { state().failNext = true; }
void setShowDialog(bool show) { state().showDialog = show; }

void reset(bool headless) {
    state() = State{};
    state().showDialog = !headless;
}

}  // namespace zv::review
