#pragma once
// A node of the scene tree: a name, an optional tag, an active flag, a rectangle, ordered
// children, at most one widget of each kind, audio sources, an animator and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Widgets.h"

namespace zv {

class Animator;
class AudioSource;
class Component;
class Scene;

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    Scene& scene() const { return scene_; }

    // Active flag of this node alone, and whether it and all its ancestors are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating a node whose parents are active replays the default state of every animator
    // that becomes active with it.
    void SetActive(bool active);

    // A panel opens and closes with a short fade: its active flag changes at once, so input,
    // tasks and tests see the new state on the spot, and only its look follows, over
    // kPanelFadeSeconds of real time. A closing panel takes no input but is drawn while it fades.
    static constexpr float kPanelFadeSeconds = 0.15f;
    void fadeAsPanel();                       // from now on (the scene file's "panel": true)
    bool fadesAsPanel() const { return fades_; }
    float panelLook() const;                  // eased: 0 not shown, 1 fully shown
    bool fadingOut() const { return fades_ && !active_ && look_ > 0; }
    bool advanceFade(float dt);               // by the scene; true once the look has arrived

    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    // Child by position; nullptr when out of range.
    Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    Node* childByName(std::string_view name) const;
    // Depth-first search of this subtree (itself included) by name.
    Node* find(std::string_view name);
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node& addChild(std::unique_ptr<Node> child);
    // Takes CHILD out of this node's children (nullptr when it is not one of them).
    std::unique_ptr<Node> detachChild(const Node& child);
    size_t indexInParent() const;
    // "Root/child/child" from the scene root.
    std::string path() const;
    // A copy of this node and everything under it, named NAME (the children keep their names),
    // for a list that makes its rows as it needs them. Only drawing is copied: a node in the
    // subtree with a component, a control, a camera, an animator, sound or pointer bindings
    // cannot be copied, and then this gives nullptr. The copy belongs to no parent yet.
    std::unique_ptr<Node> copyPlain(std::string name) const;

    RectSpec rect;
    // Animated transform and group alpha, applied on top of the rectangle.
    Vec2 translate;
    float scale = 1.0f;
    float alpha = 1.0f;  // multiplies the alpha of everything in this subtree

    Text* text() const { return text_.get(); }
    Image* image() const { return image_.get(); }
    Button* button() const { return button_.get(); }
    Slider* slider() const { return slider_.get(); }
    TextInput* textInput() const { return textInput_.get(); }
    Dropdown* dropdown() const { return dropdown_.get(); }
    ScrollContent* scroll() const { return scroll_.get(); }
    Camera* camera() const { return camera_.get(); }
    Animator* animator() const { return animator_.get(); }
    const std::vector<std::unique_ptr<AudioSource>>& audioSources() const { return audio_; }

    Text& addText();
    Image& addImage();
    Button& addButton();
    Slider& addSlider();
    TextInput& addTextInput();
    Dropdown& addDropdown();
    ScrollContent& addScroll();
    Camera& addCamera();
    Animator& addAnimator();
    AudioSource& addAudioSource();

    // Pointer enter/leave bindings (for example an answer's highlight).
    Binding onEnter, onLeave;

    // Components attached to this node, in the order the scene lists them.
    const std::vector<Component*>& components() const { return components_; }
    void attach(Component& c) { components_.push_back(&c); }
    template <class T>
    T* component() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

private:
    void onBecameActive();
    void startFade();

    Scene& scene_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool fades_ = false;
    float look_ = 1;  // how far a panel's fade has come: 0 closed, 1 open
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Slider> slider_;
    std::unique_ptr<TextInput> textInput_;
    std::unique_ptr<Dropdown> dropdown_;
    std::unique_ptr<ScrollContent> scroll_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Animator> animator_;
    std::vector<std::unique_ptr<AudioSource>> audio_;
    std::vector<Component*> components_;
};

}  // namespace zv
