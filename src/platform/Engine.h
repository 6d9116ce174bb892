#pragma once
// The main loop's work for one frame, in this order:
//   1. the clocks advance (game time stands still while the application is paused);
//   2. the HTTP transfers move on, and those that ended complete their futures (Http::poll), so
//      everything later in the frame sees the same answers;
//   3. the fixed steps due (50 per second of game time), FixedUpdate of every component;
//   4. Start of components that have not started, then Update of every component, in scene order;
//   5. the animators advance and fire their events;
//   6. the tasks whose waits are over resume, in the order they were started, then nodes that
//      were destroyed during the frame go;
//   7. a scene change asked for during the frame takes effect (an asynchronous load moves on);
//   8. the frame is drawn (when there is a renderer and drawing is on).
// Input is delivered between frames, before step 1 of the next one.
// A scene change fades: the leaving scene's last frame is laid over the new one for a moment,
// fading out (real time), where there is a renderer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Scene.h"

namespace zv {

class Renderer;

// An asynchronous scene load: progress climbs to 0.9 while the scene is read, built and its
// first frame's pictures readied (by the renderer's workers, when there is a renderer), then
// stays there until activation is allowed; the new scene then replaces the old one at the end of
// the next frame (so the frame that allowed it is drawn), progress becomes 1 and the load is done.
struct AsyncLoad {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    // How long the old scene's last frame fades out over the new one.
    double fadeSeconds = 0.3;
    // The engine's side.
    int stage = 0;
    std::string text;
    nlohmann::json doc;
    std::unique_ptr<Scene> built;
    std::string error;
    std::uint64_t activateAt = 0;  // the frame whose end swaps the scenes
};

class Engine {
public:
    Engine();
    ~Engine();
    static Engine& get();       // the running engine (one per process)
    static Engine* running();   // the same, or nullptr when none runs (unit tests)

    // Loads the named scene at once (the first scene, or from tests). Throws SceneError.
    void loadNow(const std::string& name);
    static constexpr double kSceneFadeSeconds = 0.3;
    // Ask for a scene change: it takes effect at the end of the current frame.
    void requestScene(const std::string& name);
    std::shared_ptr<AsyncLoad> requestSceneAsync(const std::string& name);

    void frame(double realDt);
    Scene* scene() const { return scene_.get(); }

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void key(const std::string& name);

    Input& input() { return input_; }
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    bool drawEachFrame = true;

    bool quitRequested = false;
    // Set when a scene change failed (the message names the file); the old scene stays.
    std::string lastSceneError;

private:
    // Swaps in a scene asked for this frame; true when a new scene came in.
    bool applySceneChange();
    std::unique_ptr<Scene> scene_;
    std::string pending_;
    std::shared_ptr<AsyncLoad> async_;
    double fixedAccumulator_ = 0;
    bool paused_ = false;
    Input input_;
    Renderer* renderer_ = nullptr;
};

// The path of a scene's file: assets/scenes/NAME.json.
std::string sceneFile(const std::string& name);

namespace SceneManager {
void LoadScene(const std::string& name);
std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
}  // namespace SceneManager

}  // namespace zv
