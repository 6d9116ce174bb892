#include "menu/pre_main.h"

#include "menu/loading_screen.h"
#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

void pre_main::describe(Describe<pre_main>& d) { d.field("LS", &pre_main::LS); }

void pre_main::Start() {
    // A new launch: the first game start of this run goes through the loading screen again.
    Prefs().setInt(profile::kFirstOpeningLs, 0);
    if (!LS) {
        Log::error("pre_main: no loading screen set in the bootstrap scene");
        return;
    }
    LS->LoadScreemExample("main");
}

}  // namespace zv
