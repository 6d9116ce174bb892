#pragma once
// A loaded scene: its root nodes, its components in scene order and the tasks they started.
// Destroying a scene ends its tasks first, then its components, then its nodes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Task.h"

namespace zv {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The file the scene was loaded from, for messages about its content.
    const std::string& file() const { return file_; }
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    Node& addRoot(std::unique_ptr<Node> node);

    // The first node of that name, depth-first through the roots.
    Node* find(std::string_view name) const;
    Node* findWithTag(std::string_view tag) const;
    std::vector<Node*> findAllWithTag(std::string_view tag) const;

    // A path starts at a root's name (or "#K" for the K-th root) or at a component's reference
    // field ("@UIManager.lozengePanel", "@UIManager.jokerler[3]") and goes on by child name or
    // "#index": "@UIManager.lozengePanel/#3/#2". On failure returns nullptr and says why.
    Node* resolve(std::string_view path, std::string* why = nullptr) const;

    Component& addComponent(Node& node, std::unique_ptr<Component> c, const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* findComponent(std::string_view typeName) const;
    template <class T>
    T* findComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    TaskScheduler& tasks() { return tasks_; }

    // One frame's share of the scene's work, called by the engine in this order.
    void startPending();           // Start() of components that have not started
    void fixedUpdate();
    void update();
    void advanceAnimators(float dt);
    // Panels whose fade is under way (Node::fadeAsPanel), moved on by real time each frame.
    void startFade(Node& panel);
    void advanceFades(float dt);
    bool fading() const { return !fading_.empty(); }
    void stepTasks() { tasks_.step(); }
    void applicationPause(bool paused);
    // Destroys NODE with its subtree and their components at the end of the frame (after the
    // tasks, before a scene change and drawing); until then it is inactive. Other components'
    // references to it must not be used after that.
    void destroy(Node& node);
    // The engine's side: destroys what was asked for. Returns whether anything went.
    bool destroyPending();
    void key(std::string_view key);
    // Tells every started component that BUTTON was clicked (Component::OnButtonClicked).
    void buttonClicked(Node& button);

    // Every node of the scene, depth-first.
    template <class F>
    void forEachNode(F&& f) const {
        for (auto& r : roots_) visit(*r, f);
    }

private:
    template <class F>
    static void visit(Node& n, F& f) {
        f(n);
        for (auto& c : n.children()) visit(*c, f);
    }
    std::string name_;
    std::string file_;
    TaskScheduler tasks_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Animator*> animators_;
    std::vector<Node*> fading_;
    std::vector<Node*> doomed_;
    friend class SceneLoader;
};

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds a scene from its JSON file. Any problem (syntax, an unknown widget or property, a
// missing reference, an unknown binding) throws a SceneError naming the file, node and problem.
class SceneLoader {
public:
    static std::unique_ptr<Scene> load(const std::string& file, const std::string& sceneName);
    // The two steps before the build, each throwing its own SceneError.
    static std::string read(const std::string& file);
    static nlohmann::json parse(const std::string& text, const std::string& file);
    static std::unique_ptr<Scene> fromJson(const nlohmann::json& doc, const std::string& file,
                                           const std::string& sceneName);
    // Reads and parses FILE on a worker thread, and then the scenes it names under "preload"
    // (names of scene files beside it: those it goes on to load), for loads to come; the game
    // starts this before opening the profile and the sound, so that the menu's scene is parsed
    // by the time the bootstrap asks for it. The next load of each (load, or takeParsed) gets
    // the document; asking twice is harmless.
    static void prefetch(const std::string& file);
    // The document prefetched for FILE, waiting for it if it is still being made; nullopt when
    // none was asked for (or it was taken already). A prefetch that failed throws its
    // SceneError here, as reading and parsing would have.
    static std::optional<nlohmann::json> takeParsed(const std::string& file);
    // Lets a document whose scene is built go, on a worker thread (freeing one of a big scene
    // takes a good part of a millisecond), and gives the memory it held back to the system.
    static void discard(nlohmann::json doc);
};

}  // namespace zv
