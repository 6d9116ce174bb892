#include "app/GameRegistry.h"

#include "platform/Component.h"

namespace zv {

void registerGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace zv
