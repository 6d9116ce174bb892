/*
 * Ties the names pre_main, loading_screen and mainmenu to their component classes, so each class
 * is registered under its own name.
 */
#include "menu/MenuRegistry.h"

#include "menu/loading_screen.h"
#include "menu/mainmenu.h"
#include "menu/pre_main.h"
#include "platform/Codecs.h"

namespace zv {

void registerMenuComponents() {
    registerComponent<pre_main>("pre_main");
    registerComponent<loading_screen>("loading_screen");
    registerComponent<mainmenu>("mainmenu");
}

}  // namespace zv
