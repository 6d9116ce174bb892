#pragma once
// The loading screen: a full-screen panel with a progress bar and a percentage label that
// follows an asynchronous scene load and lets the new scene in once it is built. The bootstrap
// scene and the main menu each carry one.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace zv {

class loading_screen : public Component {
public:
    static void describe(Describe<loading_screen>& d);

    // Bound from scenes and called by the bootstrap: starts LoadingScreen(LVL) on this component.
    void LoadScreemExample(std::string LVL);
    // Shows the panel, loads scene LVL in the background and follows its progress each frame.
    // Ends when the new scene has replaced this one (or when the load failed).
    Task LoadingScreen(std::string lvl);

    // Mirrors the slider's value into the bar picture (the slider's onValueChanged).
    void bar_fill(float value);

    Text* progresstext = nullptr;
    Slider* slider_p = nullptr;
    Node* loading_panel = nullptr;
    // The gold picture inside the bar, cut to the slider's value; optional.
    Image* bar_image = nullptr;
    std::shared_ptr<AsyncLoad> async;
    // How long the loading screen fades out over the scene it loaded.
    static constexpr double kFadeSeconds = 0.6;

private:
    void show(float progress);
};

}  // namespace zv
