#pragma once
// The pointer (mouse and touch alike), keys and text typing. A click is a press and a release
// over the same button that is interactable and active in the hierarchy; what lies topmost under
// the pointer receives it, so a panel drawn over a button keeps it from being clicked. The
// driver's `press` and keyboard shortcuts go through the same hit test as a finger.
//
// Scrolling: the wheel moves the scroll content under the pointer; a press that moves more than
// a few pixels while held becomes a drag, which moves the scroll content it began in with the
// pointer and clicks nothing.
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace zv {

class Node;
class Scene;

struct PressResult {
    bool reached = false;
    std::string why;  // when not reached: "inactive", "not interactable", "blocked by PATH", ...
};

class Input {
public:
    void pointerDown(Scene& scene, Vec2 logical);
    void pointerUp(Scene& scene, Vec2 logical);
    void pointerMove(Scene& scene, Vec2 logical);
    void wheel(Scene& scene, Vec2 logical, float dy);
    // How far a held pointer moves before its press becomes a drag, in logical pixels.
    static constexpr float kDragThreshold = 16;
    void textTyped(const std::string& utf8);
    void backspace();
    void submit();  // Enter in a focused text input
    bool typing() const { return focused_ != nullptr; }

    // Clicks NODE as a pointer would: hit-test at its centre and press and release there.
    PressResult press(Scene& scene, Node& node);
    // Presses at NODE's centre, moves the pointer by (DX, DY) in STEPS moves and releases it.
    PressResult drag(Scene& scene, Node& node, Vec2 by, int steps = 8);
    // Calls NODE's enter or leave bindings as the pointer would: the pointer is then over (or no
    // longer over) NODE and each ancestor of it that binds enter or leave.
    void enter(Node& node);
    void leave(Node& node);

    // The topmost node under the point that catches the pointer (an image, a button, ...).
    Node* hitTest(Scene& scene, Vec2 logical) const;
    // The node that handles a click landing on HIT: itself or its nearest ancestor with a
    // button, slider, text input, drop-down or scroll content.
    static Node* handlerOf(Node* hit);

    void forget();  // a scene change drops everything held

private:
    void click(Node& handler, Vec2 logical);
    void hoverOnto(std::vector<Node*> next);
    Node* pressed_ = nullptr;
    std::vector<Node*> hovered_;  // innermost first
    Node* focused_ = nullptr;
    // The scroll content a held pointer began in, where it was last, and whether it drags.
    Node* dragScroll_ = nullptr;
    Vec2 dragStart_, dragLast_;
    bool dragging_ = false;
};

// The node's rectangle on the logical 1080 x 1920 screen, with every ancestor's transform.
Rect worldRect(const Node& node);

}  // namespace zv
