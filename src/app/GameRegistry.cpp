#include "app/GameRegistry.h"

#include "menu/MenuRegistry.h"
#include "platform/Component.h"
#include "round/GameProcess.h"

namespace zv {

void registerGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRoundComponents();
    registerMenuComponents();
}

}  // namespace zv
