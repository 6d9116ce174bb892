#pragma once
// Screens the platform draws over a scene from code (the house adverts' card and banner, the
// review dialog): plain nodes added as the scene's last roots, so they are drawn on top and catch
// the pointer first. Their controls call back into platform code through one small component.
#include <functional>
#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace zv {

class Node;
class Scene;
class Text;

namespace overlay {

// The language of the platform's own screens (the game sets it from its language rule).
void setEnglish(bool english);
bool english();

// An overlay's root node, which goes with its scene: live() turns false once the scene is gone.
struct Handle {
    Node* node = nullptr;
    std::shared_ptr<const bool> alive;
    bool live() const { return node && alive && *alive; }
};
// A new root node of SCENE covering the logical screen, drawn above everything before it.
Handle root(Scene& scene, const std::string& name);
// A child of PARENT at [x, y, w, h] in the parent's space.
Node& box(Node& parent, const std::string& name, float x, float y, float w, float h);
// A plain or pictured panel (PICTURE may be empty); it blocks the pointer unless PASS_THROUGH.
Node& panel(Node& parent, const std::string& name, Rect r, Color colour, const std::string& picture = "",
            bool passThrough = false);
Text& label(Node& parent, const std::string& name, Rect r, const std::string& text, int size, Color colour,
            bool bold = true);
// A control that runs ON_PRESS when clicked (or pressed by the driver), with its label.
Node& control(Node& parent, const std::string& name, Rect r, const std::string& picture, const std::string& text,
              int size, std::function<void()> onPress);

}  // namespace overlay
}  // namespace zv
