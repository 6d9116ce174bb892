#pragma once
// The bootstrap scene's component: runs once per launch, clears the loading-screen marker of
// the previous run and loads the main menu through the loading screen.
#include "platform/Component.h"

namespace zv {

class loading_screen;

class pre_main : public Component {
public:
    static void describe(Describe<pre_main>& d);
    void Start() override;

    loading_screen* LS = nullptr;
};

}  // namespace zv
