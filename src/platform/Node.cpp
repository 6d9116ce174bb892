#include "platform/Node.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

namespace zv {

Node::Node(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}
Node::~Node() = default;

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (fades_) startFade();
    if (active && activeInHierarchy()) onBecameActive();
}

void Node::fadeAsPanel() {
    fades_ = true;
    look_ = active_ ? 1.0f : 0.0f;
}

// A panel that cannot be seen (a parent is hidden) takes its new look at once; otherwise the
// scene moves it there frame by frame, from wherever an unfinished fade left it.
void Node::startFade() {
    if (parent_ && !parent_->activeInHierarchy()) {
        look_ = active_ ? 1.0f : 0.0f;
        return;
    }
    scene_.startFade(*this);
}

bool Node::advanceFade(float dt) {
    const float step = dt / kPanelFadeSeconds;
    look_ = active_ ? std::min(1.0f, look_ + step) : std::max(0.0f, look_ - step);
    return look_ == (active_ ? 1.0f : 0.0f);
}

float Node::panelLook() const {
    if (!fades_) return 1.0f;
    const float rest = 1.0f - look_;  // ease out: quick at first, settling gently
    return 1.0f - rest * rest * rest;
}

void Node::onBecameActive() {
    if (!active_) return;
    if (animator_ && animator_->enabled()) animator_->playDefault();
    for (auto& c : children_) c->onBecameActive();
}

Node* Node::childByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::find(std::string_view name) {
    if (name_ == name) return this;
    for (auto& c : children_)
        if (Node* f = c->find(name)) return f;
    return nullptr;
}

Node& Node::addChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<Node> Node::detachChild(const Node& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == &child) {
            std::unique_ptr<Node> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    return nullptr;
}

size_t Node::indexInParent() const {
    if (!parent_) {
        const auto& roots = scene_.roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return i;
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

std::unique_ptr<Node> Node::copyPlain(std::string name) const {
    if (!components_.empty() || button_ || slider_ || textInput_ || dropdown_ || scroll_ || camera_ || animator_ ||
        !audio_.empty() || onEnter.target || onLeave.target || fades_)
        return nullptr;
    auto n = std::make_unique<Node>(scene_, std::move(name));
    n->tag_ = tag_;
    n->active_ = active_;
    n->rect = rect;
    n->translate = translate;
    n->scale = scale;
    n->alpha = alpha;
    if (text_) {
        Text& t = n->addText();
        t.setText(text_->text());
        t.setBold(text_->bold());
        t.setFontSize(text_->fontSize());
        t.color = text_->color;
        t.halign = text_->halign;
        t.valign = text_->valign;
        t.wrap = text_->wrap;
        t.minFontSize = text_->minFontSize;
        t.shrinkTo = text_->shrinkTo;
        t.leanLeft = text_->leanLeft;
        t.leanRight = text_->leanRight;
        t.raycastTarget = text_->raycastTarget;
    }
    if (image_) {
        Image& im = n->addImage();
        im.sprite = image_->sprite;
        im.color = image_->color;
        im.fillAmount = image_->fillAmount;
        im.fillMethod = image_->fillMethod;
        im.fillFromEnd = image_->fillFromEnd;
        im.preserveAspect = image_->preserveAspect;
        im.raycastTarget = image_->raycastTarget;
        im.cornerRadius = image_->cornerRadius;
        im.worldWidth = image_->worldWidth;
        im.worldHeight = image_->worldHeight;
    }
    for (const auto& c : children_) {
        auto copy = c->copyPlain(c->name_);
        if (!copy) return nullptr;
        n->addChild(std::move(copy));
    }
    return n;
}

Text& Node::addText() { if (!text_) text_ = std::make_unique<Text>(*this); return *text_; }
Image& Node::addImage() { if (!image_) image_ = std::make_unique<Image>(*this); return *image_; }
Button& Node::addButton() { if (!button_) button_ = std::make_unique<Button>(*this); return *button_; }
Slider& Node::addSlider() { if (!slider_) slider_ = std::make_unique<Slider>(*this); return *slider_; }
TextInput& Node::addTextInput() { if (!textInput_) textInput_ = std::make_unique<TextInput>(*this); return *textInput_; }
Dropdown& Node::addDropdown() { if (!dropdown_) dropdown_ = std::make_unique<Dropdown>(*this); return *dropdown_; }
ScrollContent& Node::addScroll() { if (!scroll_) scroll_ = std::make_unique<ScrollContent>(*this); return *scroll_; }
Camera& Node::addCamera() { if (!camera_) camera_ = std::make_unique<Camera>(*this); return *camera_; }
Animator& Node::addAnimator() { if (!animator_) animator_ = std::make_unique<Animator>(*this); return *animator_; }
AudioSource& Node::addAudioSource() {
    audio_.push_back(std::make_unique<AudioSource>(*this, static_cast<int>(audio_.size())));
    return *audio_.back();
}

}  // namespace zv
