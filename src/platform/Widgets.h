#pragma once
// The widgets a node can carry, at most one of each kind. They are plain data that game code
// sets; the renderer and the input read them. Cached render state lives beside the data so a
// label is rasterised only when its content or style changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Binding.h"
#include "platform/Geometry.h"
#include "platform/Resources.h"

namespace zv {

class Node;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label. Colour changes tint the cached texture; content, size, boldness, wrap width and
// alignment changes re-rasterise it.
class Text {
public:
    explicit Text(Node& owner) : owner_(owner) {}
    const std::string& text() const { return text_; }
    void setText(std::string t) {
        if (t != text_) { text_ = std::move(t); ++version_; }
    }
    Color color;
    bool bold() const { return bold_; }
    void setBold(bool b) { if (b != bold_) { bold_ = b; ++version_; } }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { if (s != fontSize_) { fontSize_ = s; ++version_; } }
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    int minFontSize = 0;  // >0: shrink down to this size until the text fits its rectangle
    // With minFontSize: the size a wrapping text shrinks to before it takes another line (0:
    // none, it wraps first), and how far the box's left and right borders lean in toward its
    // top and bottom edges (the slanted sides of the frame it is drawn in); see TextFrame.
    int shrinkTo = 0;
    int leanLeft = 0, leanRight = 0;
    bool raycastTarget = false;
    // Raises whenever something that needs a new rasterisation changes.
    unsigned version() const { return version_; }
    Node& owner() const { return owner_; }

    struct Cache;  // renderer-owned
    std::shared_ptr<Cache> cache;

private:
    Node& owner_;
    std::string text_;
    bool bold_ = false;
    int fontSize_ = 36;
    unsigned version_ = 1;
};

enum class FillMethod { None, Horizontal, Vertical };

// A picture (or a plain coloured rectangle when it has none), tinted by colour, cut by fill.
class Image {
public:
    explicit Image(Node& owner) : owner_(owner) {}
    SpriteRef sprite;
    Color color;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    bool fillFromEnd = false;  // horizontal: fill from the right; vertical: from the top
    bool preserveAspect = false;
    bool raycastTarget = true;  // an image under the pointer blocks what lies beneath it
    float cornerRadius = 0;     // for plain rectangles
    // Above 0: the picture is a world this many logical pixels wide and high, of which the node
    // shows what the scene's camera sees (kept inside the picture), not the whole picture.
    float worldWidth = 0, worldHeight = 0;
    Node& owner() const { return owner_; }

private:
    Node& owner_;
};

// A button: a press and release over it while it is interactable and active calls onClick.
class Button {
public:
    explicit Button(Node& owner) : owner_(owner) {}
    bool interactable = true;
    Binding onClick;
    bool tint = true;  // darken while pressed, grey out while not interactable
    Node& owner() const { return owner_; }

private:
    Node& owner_;
};

class Slider {
public:
    explicit Slider(Node& owner) : owner_(owner) {}
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    void setValue(float v);  // clamps, calls onValueChanged when it changes
    bool interactable = true;
    Color fillColor = Color::rgb(255, 200, 40);
    Color backColor = Color::rgb(20, 30, 70);
    Binding onValueChanged;
    Node& owner() const { return owner_; }

private:
    Node& owner_;
    float value_ = 0;
};

class TextInput {
public:
    explicit TextInput(Node& owner) : owner_(owner) {}
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (counted in UTF-8 characters)
    bool interactable = true;
    bool focused = false;
    Binding onValueChanged;
    Binding onEndEdit;
    // The node whose Text shows the input (a child made by the loader when absent).
    Node* textNode = nullptr;
    // Replaces the text (cut to the limit), shows it, calls onValueChanged when it changed.
    void setText(const std::string& t);
    Node& owner() const { return owner_; }

private:
    Node& owner_;
};

class Dropdown {
public:
    explicit Dropdown(Node& owner) : owner_(owner) {}
    std::vector<std::string> options;
    int value() const { return value_; }
    void setValue(int v);  // clamps to the options, calls onValueChanged when it changes
    bool interactable = true;
    Binding onValueChanged;
    Node* captionNode = nullptr;
    Node& owner() const { return owner_; }

private:
    Node& owner_;
    int value_ = 0;
};

// A scrolling content rectangle: its content node's offsets are moved by dragging or the wheel.
class ScrollContent {
public:
    explicit ScrollContent(Node& owner) : owner_(owner) {}
    Node* content = nullptr;  // first child unless the scene names another
    bool vertical = true;
    bool horizontal = false;
    // Moves the content by (dx, dy) logical pixels, kept inside the scrollable range.
    void scrollBy(float dx, float dy);
    Node& owner() const { return owner_; }

private:
    Node& owner_;
};

// A camera of a studio set: it looks at the flat studio picture (the world, the plane z = 0; x
// right and y down in the picture's logical pixels, from its centre) from `position` (z < 0 is
// in front of the picture), facing along `rotation` (degrees: x tilts it down, y turns it right),
// and at a distance d along its facing sees a height of 2 d tan(fov / 2) of the picture. The
// scene's enabled camera of the highest depth is the one that images with a world size
// (`Image::world`) are drawn through (CameraView.h).
class Camera {
public:
    explicit Camera(Node& owner) : owner_(owner) {}
    float position[3] = {0, 0, -10};
    float rotation[3] = {0, 0, 0};
    float fieldOfView = 60;
    bool enabled = true;
    int depth = 0;
    Node& owner() const { return owner_; }

private:
    Node& owner_;
};

}  // namespace zv
