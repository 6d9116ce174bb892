#include "platform/Scene.h"

#include <algorithm>
#include <charconv>

#include "platform/Animator.h"
#include "platform/Log.h"

namespace zv {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    tasks_.clear();
    fading_.clear();
    components_.clear();
    roots_.clear();
}

Node& Scene::addRoot(std::unique_ptr<Node> node) {
    roots_.push_back(std::move(node));
    return *roots_.back();
}

Node* Scene::find(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* n = r->find(name)) return n;
    return nullptr;
}

Node* Scene::findWithTag(std::string_view tag) const {
    Node* found = nullptr;
    forEachNode([&](Node& n) { if (!found && n.tag() == tag) found = &n; });
    return found;
}

std::vector<Node*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    forEachNode([&](Node& n) { if (n.tag() == tag) out.push_back(&n); });
    return out;
}

namespace {
bool parseIndex(std::string_view s, size_t& out) {
    if (s.size() < 2 || s[0] != '#') return false;
    auto r = std::from_chars(s.data() + 1, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

Node* Scene::resolve(std::string_view path, std::string* why) const {
    auto fail = [&](std::string msg) -> Node* {
        if (why) *why = std::move(msg);
        return nullptr;
    };
    if (path.empty()) return fail("empty path");
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    Node* n = nullptr;
    std::string_view head = parts[0];
    if (head.starts_with('@')) {
        // @Component.field or @Component.field[K]
        auto dot = head.find('.');
        if (dot == std::string_view::npos) return fail("'" + std::string(head) + "' is not @Component.field");
        std::string_view comp = head.substr(1, dot - 1);
        std::string_view field = head.substr(dot + 1);
        int index = -1;
        if (auto br = field.find('['); br != std::string_view::npos && field.ends_with(']')) {
            size_t k = 0;
            auto r = std::from_chars(field.data() + br + 1, field.data() + field.size() - 1, k);
            if (r.ec != std::errc()) return fail("bad index in '" + std::string(field) + "'");
            index = static_cast<int>(k);
            field = field.substr(0, br);
        }
        Component* c = findComponent(comp);
        if (!c) return fail("no component " + std::string(comp) + " in scene " + name_);
        const FieldInfo* f = c->type().field(field);
        if (!f) return fail(std::string(comp) + " has no field " + std::string(field));
        n = f->node ? f->node(*c, index) : nullptr;
        if (!n) return fail(std::string(comp) + "." + std::string(field) + " refers to no node");
    } else {
        size_t k = 0;
        if (parseIndex(head, k)) {
            if (k >= roots_.size()) return fail("no root " + std::string(head));
            n = roots_[k].get();
        } else {
            for (auto& r : roots_)
                if (r->name() == head) { n = r.get(); break; }
            if (!n) return fail("no root node '" + std::string(head) + "'");
        }
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string_view p = parts[i];
        if (p.empty()) continue;
        size_t k = 0;
        Node* next = parseIndex(p, k) ? n->child(k) : n->childByName(p);
        if (!next) return fail("'" + n->path() + "' has no child '" + std::string(p) + "'");
        n = next;
    }
    return n;
}

Component& Scene::addComponent(Node& node, std::unique_ptr<Component> c, const ComponentType& type) {
    c->node_ = &node;
    c->type_ = &type;
    node.attach(*c);
    components_.push_back(std::move(c));
    return *components_.back();
}

Component* Scene::findComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

// Components of inactive nodes wait: they start and update once their node is active.
static bool live(const Component& c) { return c.enabled && c.node().activeInHierarchy(); }

// A component that throws is reported and the frame goes on with the others, as a player
// would rather see a glitch than lose the game.
template <class F>
static void guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(c.typeName() + "." + what + " on " + c.node().path() + " failed: " + e.what());
    }
}

void Scene::startPending() {
    // Index loop: a Start may add nothing, but guard against the vector changing anyway.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.started_ || !live(c)) continue;
        c.started_ = true;
        guarded(c, "Start", [&] { c.Start(); });
    }
}

void Scene::fixedUpdate() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->started_ && live(*components_[i]))
            guarded(*components_[i], "FixedUpdate", [&] { components_[i]->FixedUpdate(); });
}

void Scene::update() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->started_ && live(*components_[i]))
            guarded(*components_[i], "Update", [&] { components_[i]->Update(); });
}

void Scene::advanceAnimators(float dt) {
    for (Animator* a : animators_)
        if (a->owner().activeInHierarchy()) a->advance(dt);
}

void Scene::applicationPause(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i)
        guarded(*components_[i], "OnApplicationPause", [&] { components_[i]->OnApplicationPause(paused); });
}

void Scene::destroy(Node& node) {
    if (std::find(doomed_.begin(), doomed_.end(), &node) != doomed_.end()) return;
    doomed_.push_back(&node);
    node.SetActive(false);
}

void Scene::startFade(Node& panel) {
    if (std::find(fading_.begin(), fading_.end(), &panel) == fading_.end()) fading_.push_back(&panel);
}

void Scene::advanceFades(float dt) {
    std::erase_if(fading_, [dt](Node* n) { return n->advanceFade(dt); });
}

bool Scene::destroyPending() {
    if (doomed_.empty()) return false;
    std::vector<Node*> doomed = std::exchange(doomed_, {});
    for (Node* n : doomed) {
        // A node inside a subtree destroyed earlier in this list is gone already.
        bool alive = false;
        forEachNode([&](Node& x) { alive = alive || &x == n; });
        if (!alive) continue;
        auto inside = [n](const Node* x) {
            for (; x; x = x->parent())
                if (x == n) return true;
            return false;
        };
        for (auto& c : components_)
            if (inside(&c->node())) tasks_.stopAll(c.get());
        std::erase_if(components_, [&](const std::unique_ptr<Component>& c) { return inside(&c->node()); });
        std::erase_if(animators_, [&](Animator* a) { return inside(&a->owner()); });
        std::erase_if(fading_, [&](Node* f) { return inside(f); });
        if (Node* parent = n->parent()) {
            parent->detachChild(*n);
        } else {
            std::erase_if(roots_, [n](const std::unique_ptr<Node>& r) { return r.get() == n; });
        }
    }
    return true;
}

void Scene::key(std::string_view k) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->started_ && live(*components_[i]))
            guarded(*components_[i], "OnKey", [&] { components_[i]->OnKey(k); });
}

void Scene::buttonClicked(Node& button) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->started_ && live(*components_[i]))
            guarded(*components_[i], "OnButtonClicked", [&] { components_[i]->OnButtonClicked(button); });
}

}  // namespace zv
