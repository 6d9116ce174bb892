#pragma once
// Registers the component classes of the bootstrap and main-menu scenes.
namespace zv {
void registerMenuComponents();
}
