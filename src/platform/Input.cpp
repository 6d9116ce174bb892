#include "platform/Input.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Scene.h"

namespace zv {

Rect localRect(const Node& n, const Rect& p) {
    const RectSpec& r = n.rect;
    float x0 = p.x + r.anchorMinX * p.w + r.left;
    float y0 = p.y + r.anchorMinY * p.h + r.top;
    float x1 = p.x + r.anchorMaxX * p.w + r.right;
    float y1 = p.y + r.anchorMaxY * p.h + r.bottom;
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Xform childXform(const Node& n, const Rect& local, const Xform& parent) {
    // Scale about the rectangle's centre, then translate, all inside the parent's transform.
    Vec2 c = local.center();
    Xform own{n.scale, c.x - c.x * n.scale + n.translate.x, c.y - c.y * n.scale + n.translate.y};
    return {parent.scale * own.scale, parent.ox + own.ox * parent.scale, parent.oy + own.oy * parent.scale};
}

namespace {
const Rect kScreen{0, 0, kLogicalWidth, kLogicalHeight};

// The chain from the root down to N.
std::vector<const Node*> chain(const Node& n) {
    std::vector<const Node*> out;
    for (const Node* p = &n; p; p = p->parent()) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

bool catches(const Node& n) {
    return (n.image() && n.image()->raycastTarget) || (n.text() && n.text()->raycastTarget) || n.button() ||
           n.slider() || n.textInput() || n.dropdown() || n.scroll();
}

// Depth-first in drawing order; the last node drawn under the point wins.
void hit(const Node& n, const Rect& parentLocal, const Xform& parentX, Vec2 p, const Node*& best,
         const Rect* clip) {
    if (!n.activeSelf() || n.alpha <= 0.001f) return;
    Rect local = localRect(n, parentLocal);
    Xform x = childXform(n, local, parentX);
    Rect world = x.apply(Rect{local.x, local.y, local.w, local.h});
    // Children draw in the node's transformed space: its own rect scaled about its centre.
    if ((!clip || clip->contains(p)) && world.contains(p) && catches(n)) best = &n;
    Rect childClip;
    const Rect* nextClip = clip;
    if (n.scroll()) {
        childClip = world;
        nextClip = &childClip;
    }
    for (auto& c : n.children()) hit(*c, local, x, p, best, nextClip);
}
}  // namespace

Rect worldRect(const Node& node) {
    Rect parent = kScreen;
    Xform x;
    for (const Node* n : chain(node)) {
        Rect local = localRect(*n, parent);
        Xform next = childXform(*n, local, x);
        if (n == &node) return next.apply(local);
        parent = local;
        x = next;
    }
    return {};
}

Node* Input::hitTest(Scene& scene, Vec2 p) const {
    const Node* best = nullptr;
    for (auto& r : scene.roots()) hit(*r, kScreen, Xform{}, p, best, nullptr);
    return const_cast<Node*>(best);
}

Node* Input::handlerOf(Node* n) {
    for (; n; n = n->parent())
        if (n->button() || n->slider() || n->textInput() || n->dropdown() || n->scroll()) return n;
    return nullptr;
}

// The nodes a pointer over N is in, innermost first: N and its ancestors that bind enter or leave.
// A pointer entering a lozenge's control enters the lozenge too.
static std::vector<Node*> hoverChain(Node* n) {
    std::vector<Node*> chain;
    for (; n; n = n->parent())
        if (n->onEnter.bound() || n->onLeave.bound()) chain.push_back(n);
    return chain;
}

static Node* scrollOf(Node* n) {
    for (; n; n = n->parent())
        if (n->scroll()) return n;
    return nullptr;
}

static bool contains(const std::vector<Node*>& v, const Node* n) { return std::find(v.begin(), v.end(), n) != v.end(); }

// Leaves what the pointer is no longer over (innermost first), then enters what it newly is over
// (outermost first).
void Input::hoverOnto(std::vector<Node*> next) {
    std::vector<Node*> before = std::exchange(hovered_, next);
    for (Node* n : before)
        if (!contains(next, n)) n->onLeave.invoke();
    for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (!contains(before, *it)) (*it)->onEnter.invoke();
}

void Input::pointerMove(Scene& scene, Vec2 p) {
    if (dragScroll_) {
        const Vec2 from = dragStart_;
        if (!dragging_ && std::hypot(p.x - from.x, p.y - from.y) >= kDragThreshold) {
            dragging_ = true;
            pressed_ = nullptr;  // a drag is not a click
        }
        if (dragging_) {
            if (dragScroll_->activeInHierarchy()) dragScroll_->scroll()->scrollBy(p.x - dragLast_.x, p.y - dragLast_.y);
            dragLast_ = p;
        }
    }
    hoverOnto(hoverChain(hitTest(scene, p)));
}

void Input::pointerDown(Scene& scene, Vec2 p) {
    pointerMove(scene, p);
    Node* hit = hitTest(scene, p);
    pressed_ = handlerOf(hit);
    dragScroll_ = scrollOf(hit);
    dragStart_ = dragLast_ = p;
    dragging_ = false;
}

void Input::pointerUp(Scene& scene, Vec2 p) {
    dragScroll_ = nullptr;
    dragging_ = false;
    Node* down = std::exchange(pressed_, nullptr);
    Node* up = handlerOf(hitTest(scene, p));
    if (down && down == up) click(*up, p);
}

void Input::wheel(Scene& scene, Vec2 p, float dy) {
    for (Node* n = hitTest(scene, p); n; n = n->parent())
        if (n->scroll()) { n->scroll()->scrollBy(0, dy); return; }
}

void Input::click(Node& h, Vec2 p) {
    if (!h.activeInHierarchy()) return;
    if (h.textInput() && h.textInput()->interactable) {
        if (focused_ && focused_ != &h) submit();
        focused_ = &h;
        h.textInput()->focused = true;
        return;
    }
    if (focused_) submit();
    if (h.button() && h.button()->interactable) {
        h.scene().buttonClicked(h);
        h.button()->onClick.invoke();
    } else if (h.slider() && h.slider()->interactable) {
        Rect r = worldRect(h);
        Slider& s = *h.slider();
        float f = r.w > 0 ? (p.x - r.x) / r.w : 0;
        s.setValue(s.minValue + f * (s.maxValue - s.minValue));
    } else if (h.dropdown() && h.dropdown()->interactable) {
        Dropdown& d = *h.dropdown();
        if (!d.options.empty()) d.setValue((d.value() + 1) % static_cast<int>(d.options.size()));
    }
}

void Input::textTyped(const std::string& utf8) {
    if (!focused_ || !focused_->textInput()) return;
    TextInput& in = *focused_->textInput();
    in.setText(in.text + utf8);
}

void Input::backspace() {
    if (!focused_ || !focused_->textInput()) return;
    TextInput& in = *focused_->textInput();
    std::string t = in.text;
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
    in.setText(t);
}

void Input::submit() {
    Node* f = std::exchange(focused_, nullptr);
    if (!f || !f->textInput()) return;
    f->textInput()->focused = false;
    f->textInput()->onEndEdit.invoke(BindingArg{f->textInput()->text});
}

PressResult Input::press(Scene& scene, Node& node) {
    Node* handler = handlerOf(&node);
    if (!handler) return {false, "'" + node.path() + "' has no button"};
    if (!node.activeInHierarchy()) return {false, "'" + node.path() + "' is not active"};
    if (handler->button() && !handler->button()->interactable) return {false, "'" + handler->path() + "' is not interactable"};
    Rect r = worldRect(node);
    if (r.w <= 0 || r.h <= 0) return {false, "'" + node.path() + "' has no area on screen"};
    Vec2 c = r.center();
    Node* top = hitTest(scene, c);
    if (handlerOf(top) != handler)
        return {false, "blocked by '" + (top ? top->path() : std::string("nothing")) + "'"};
    pointerDown(scene, c);
    pointerUp(scene, c);
    return {true, ""};
}

PressResult Input::drag(Scene& scene, Node& node, Vec2 by, int steps) {
    if (!node.activeInHierarchy()) return {false, "'" + node.path() + "' is not active"};
    Rect r = worldRect(node);
    if (r.w <= 0 || r.h <= 0) return {false, "'" + node.path() + "' has no area on screen"};
    const Vec2 c = r.center();
    pointerDown(scene, c);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) pointerMove(scene, {c.x + by.x * i / steps, c.y + by.y * i / steps});
    pointerUp(scene, {c.x + by.x, c.y + by.y});
    return {true, ""};
}

void Input::enter(Node& node) {
    std::vector<Node*> chain = hoverChain(&node);
    if (!contains(chain, &node)) chain.insert(chain.begin(), &node);
    hoverOnto(std::move(chain));
}

void Input::leave(Node& node) {
    std::vector<Node*> chain = hoverChain(&node);
    if (!contains(chain, &node)) chain.insert(chain.begin(), &node);
    for (Node* n : chain) {
        n->onLeave.invoke();
        std::erase(hovered_, n);
    }
}

void Input::forget() {
    pressed_ = focused_ = dragScroll_ = nullptr;
    hovered_.clear();
    dragging_ = false;
}

}  // namespace zv
