#include "platform/Engine.h"

#include <algorithm>
#include <utility>

#include "platform/Adverts.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

namespace zv {

namespace {
Engine*& current() {
    static Engine* e = nullptr;
    return e;
}

// Animators of active nodes play their default state when their scene begins.
void beginScene(Scene& s) {
    s.forEachNode([](Node& n) {
        if (n.animator() && n.animator()->enabled() && n.activeInHierarchy()) n.animator()->playDefault();
    });
}
}  // namespace

std::string sceneFile(const std::string& name) { return (Paths::assetsDir() / "scenes" / (name + ".json")).string(); }

Engine::Engine() { current() = this; }
Engine::~Engine() {
    scene_.reset();
    if (current() == this) current() = nullptr;
}

Engine& Engine::get() { return *current(); }
Engine* Engine::running() { return current(); }

void Engine::loadNow(const std::string& name) {
    auto next = SceneLoader::load(sceneFile(name), name);
    if (renderer_) {
        // Its first frame's pictures at once, on the renderer's workers, rather than one by one
        // in that frame.
        renderer_->prepare(*next);
        if (scene_) renderer_->beginFade(*scene_, kSceneFadeSeconds);
    }
    input_.forget();
    scene_.reset();
    scene_ = std::move(next);
    beginScene(*scene_);
}

void Engine::requestScene(const std::string& name) { pending_ = name; }

std::shared_ptr<AsyncLoad> Engine::requestSceneAsync(const std::string& name) {
    async_ = std::make_shared<AsyncLoad>();
    async_->scene = name;
    return async_;
}

void Engine::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (scene_) scene_->applicationPause(paused);
}

void Engine::key(const std::string& name) {
    if (scene_) scene_->key(name);
}

void Engine::frame(double realDt) {
    Time::beginFrame(realDt, paused_);
    Audio::backend().tick(realDt);
    Http::poll();
    // Advert events fire here, before the components' Update that acts on them.
    ads::tick(Time::deltaTime());
    if (scene_) {
        Scene& s = *scene_;
        fixedAccumulator_ += Time::deltaTime();
        while (fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime) {
            fixedAccumulator_ -= Time::kFixedDeltaTime;
            s.fixedUpdate();
        }
        s.startPending();
        s.update();
        s.advanceAnimators(Time::deltaTime());
        s.advanceFades(Time::unscaledDeltaTime());
        s.stepTasks();
        if (s.destroyPending()) input_.forget();  // the pointer may have been over what went
    }
    const bool changed = applySceneChange();
    // A scene that came in this frame gets its Start before it is first drawn, so its first frame
    // already shows what Start sets up (the English labels, the player's money), not the scene
    // file's defaults.
    if (changed && scene_) scene_->startPending();
    if (renderer_ && drawEachFrame && scene_) renderer_->draw(*scene_);
}

bool Engine::applySceneChange() {
    if (!pending_.empty()) {
        std::string name = std::exchange(pending_, {});
        async_.reset();  // an immediate load wins over one in progress
        try {
            loadNow(name);
            return true;
        } catch (const SceneError& e) {
            lastSceneError = e.what();
            Log::error(std::string("scene change failed: ") + e.what());
            return false;
        }
    }
    if (!async_) return false;
    AsyncLoad& a = *async_;
    // One stage per frame, so a loading screen sees the progress move.
    try {
        switch (a.stage) {
            case 0:
                // A scene read and parsed ahead (SceneLoader::prefetch) is taken as it is.
                if (std::optional<nlohmann::json> doc = SceneLoader::takeParsed(sceneFile(a.scene))) a.doc = std::move(*doc);
                else a.text = SceneLoader::read(sceneFile(a.scene));
                a.progress = 0.3f;
                a.stage = 1;
                return false;
            case 1:
                if (a.doc.is_null()) a.doc = SceneLoader::parse(a.text, sceneFile(a.scene));
                a.text.clear();
                a.progress = 0.6f;
                a.stage = 2;
                return false;
            case 2:
                a.built = SceneLoader::fromJson(a.doc, sceneFile(a.scene), a.scene);
                SceneLoader::discard(std::exchange(a.doc, nullptr));
                if (renderer_) renderer_->beginPrepare(*a.built);
                a.stage = 3;
                [[fallthrough]];
            case 3: {
                // The pictures of the new scene's first frame are made while the bar fills.
                const float readied = renderer_ ? renderer_->prepareStep() : 1.0f;
                if (renderer_ && renderer_->preparing()) {
                    a.progress = std::min(0.89f, 0.6f + 0.3f * readied);
                    return false;
                }
                a.progress = 0.9f;
                a.stage = 4;
                return false;
            }
            default:
                if (!a.allowSceneActivation) return false;
                // The frame in which activation is allowed is still drawn with the old scene, so
                // a loading screen shows its full bar once before it goes.
                if (a.activateAt == 0) {
                    a.activateAt = Time::frameCount() + 1;
                    return false;
                }
                if (Time::frameCount() < a.activateAt) return false;
                if (renderer_ && scene_) renderer_->beginFade(*scene_, a.fadeSeconds);
                input_.forget();
                scene_.reset();
                scene_ = std::move(a.built);
                a.progress = 1.0f;
                a.isDone = true;
                async_.reset();
                beginScene(*scene_);
                return true;
        }
    } catch (const SceneError& e) {
        a.error = e.what();
        lastSceneError = e.what();
        Log::error(std::string("scene load failed: ") + e.what());
        async_.reset();
    }
    return false;
}

namespace SceneManager {
void LoadScene(const std::string& name) { Engine::get().requestScene(name); }
std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name) { return Engine::get().requestSceneAsync(name); }
}  // namespace SceneManager

}  // namespace zv
