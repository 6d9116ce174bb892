#include "platform/Overlay.h"

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Widgets.h"

namespace zv::overlay {
namespace {
bool gEnglish = false;

// The target of an overlay control's binding: one per overlay root, holding nothing itself.
class OverlayControls : public Component {
public:
    ~OverlayControls() override { *alive = false; }
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

const ComponentType& controlsType() {
    static const ComponentType t = [] {
        ComponentType c;
        c.name = "OverlayControls";
        c.make = [] { return std::unique_ptr<Component>(new OverlayControls()); };
        return c;
    }();
    return t;
}

Component& controlsOf(Node& n) {
    Node* top = &n;
    while (top->parent()) top = top->parent();
    if (Component* c = top->component<OverlayControls>()) return *c;
    return top->scene().addComponent(*top, std::make_unique<OverlayControls>(), controlsType());
}
}  // namespace

void setEnglish(bool e) { gEnglish = e; }
bool english() { return gEnglish; }

Handle root(Scene& scene, const std::string& name) {
    Node& n = scene.addRoot(std::make_unique<Node>(scene, name));
    return {&n, static_cast<OverlayControls&>(controlsOf(n)).alive};
}

Node& box(Node& parent, const std::string& name, float x, float y, float w, float h) {
    auto n = std::make_unique<Node>(parent.scene(), name);
    n->rect = RectSpec{0, 0, 0, 0, x, y, x + w, y + h};
    return parent.addChild(std::move(n));
}

Node& panel(Node& parent, const std::string& name, Rect r, Color colour, const std::string& picture, bool passThrough) {
    Node& n = box(parent, name, r.x, r.y, r.w, r.h);
    Image& im = n.addImage();
    im.color = colour;
    if (!picture.empty()) im.sprite = Resources::sprite(picture);
    im.raycastTarget = !passThrough;
    return n;
}

Text& label(Node& parent, const std::string& name, Rect r, const std::string& s, int size, Color colour, bool bold) {
    Node& n = box(parent, name, r.x, r.y, r.w, r.h);
    Text& t = n.addText();
    t.setText(s);
    t.setFontSize(size);
    t.setBold(bold);
    t.color = colour;
    t.minFontSize = size * 2 / 3;
    t.wrap = false;  // one line that shrinks to fit; a caller turns wrapping on for a paragraph
    return t;
}

Node& control(Node& parent, const std::string& name, Rect r, const std::string& picture, const std::string& s, int size,
              std::function<void()> onPress) {
    Node& n = panel(parent, name, r, Color{}, picture);
    Button& b = n.addButton();
    b.onClick.source = "overlay:" + name;
    b.onClick.target = &controlsOf(n);
    b.onClick.call = [fn = std::move(onPress)](Component&, const BindingArg&) { fn(); };
    if (!s.empty()) label(n, "Label", {12, 0, r.w - 24, r.h}, s, size, Color{});
    return n;
}

}  // namespace zv::overlay
