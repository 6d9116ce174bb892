/*
 * Keeps one of the studio's cameras enabled at a time and moves the player camera towards its
 * resting pose at the fixed step. The two suspense functions reach the component through the
 * static pointer that Start claims, so they take effect only once a director has started.
 * Switching on runs an endless task of cuts, and switching off stops that task and returns to the
 * player camera.
 */
#include "shell/CamerasBehaviour.h"

#include <algorithm>
#include <cmath>

#include "platform/CameraView.h"
#include "platform/Codecs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace zv {

CamerasBehaviour* CamerasBehaviour::cb = nullptr;

void CamerasBehaviour::describe(Describe<CamerasBehaviour>& d) {
    d.field("smooth", &CamerasBehaviour::smooth);
    d.field("minGameCameraEnabledTime", &CamerasBehaviour::minGameCameraEnabledTime);
    d.field("maxGameCameraEnabledTime", &CamerasBehaviour::maxGameCameraEnabledTime);
    d.field("playerCamera", &CamerasBehaviour::playerCamera);
    d.field("mainCamrera", &CamerasBehaviour::mainCamrera);
    d.field("closeUpPlayerCamera", &CamerasBehaviour::closeUpPlayerCamera);
    d.field("closeUpHostCamera", &CamerasBehaviour::closeUpHostCamera);
    d.field("standardPos", &CamerasBehaviour::standardPos);
    d.computed("live", [](const CamerasBehaviour& c) { return cb == &c; });
    d.method("EnableCamera", &CamerasBehaviour::EnableCamera);
    d.method("EnableGameCameras", &CamerasBehaviour::EnableGameCameras);
    d.method("DisableGameCameras", &CamerasBehaviour::DisableGameCameras);
}

CamerasBehaviour::~CamerasBehaviour() {
    // The next scene's director takes over once this one's scene is gone.
    if (cb == this) cb = nullptr;
}

void CamerasBehaviour::Awake() { cuts_.seed(static_cast<std::mt19937::result_type>(Random::bits())); }

void CamerasBehaviour::Start() {
    if (!cb) {
        cb = this;
        return;
    }
    if (cb != this) scene().destroy(node());
}

void CamerasBehaviour::FixedUpdate() {
    // The glide pauses while another camera is showing and goes on from the same spot when the
    // player camera returns.
    if (!playerCamera || !standardPos || !playerCamera->enabled) return;
    // Exponential approach: each step covers the same share of what is left, so the camera never
    // jumps and never overshoots (for steps shorter than 1 / smooth).
    const float k = static_cast<float>(Time::kFixedDeltaTime) * smooth;
    // With a step of 0.02 s and smooth at 3, k is 0.06: a camera 10 units away moves 0.6, then
    // 0.564 of the remaining 9.4.
    for (int i = 0; i < 3; ++i) playerCamera->position[i] += (standardPos->position[i] - playerCamera->position[i]) * k;
    const Vec3 from = forward(*playerCamera), to = forward(*standardPos);
    setForward(*playerCamera, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k});
}

void CamerasBehaviour::EnableCamera(int cameraCode) {
    if (cameraCode < 1 || cameraCode > 4) return;
    Camera* cams[4] = {playerCamera, mainCamrera, closeUpPlayerCamera, closeUpHostCamera};
    for (int i = 0; i < 4; ++i)
        if (cams[i]) cams[i]->enabled = i == cameraCode - 1;
}

void CamerasBehaviour::EnableGameCameras() {
    // Without this stop, a second call would leave two loops cutting against each other.
    StopAllCoroutines();
    start(GameCameras());
}

void CamerasBehaviour::DisableGameCameras() {
    // The stop comes first, or a pending hold would later cut away from the player camera.
    StopAllCoroutines();
    EnableCamera(1);
}

// Uniform between the two times, both included.
float CamerasBehaviour::holdTime() {
    const float lo = minGameCameraEnabledTime, hi = std::max(lo, maxGameCameraEnabledTime);
    // The distribution excludes its upper bound, so the bound is moved one float up. A maximum
    // below the minimum counts as the minimum: 4 and 1 hold for about 4 seconds.
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1))(cuts_);
}

Task CamerasBehaviour::GameCameras() {
    EnableCamera(3);
    co_await seconds(holdTime());
    for (;;) {
        // The same camera can be drawn twice running, which just lengthens the shot. The loop has
        // no exit of its own and ends when the director's tasks are stopped.
        EnableCamera(std::uniform_int_distribution<int>(2, 4)(cuts_));
        co_await seconds(holdTime());
    }
}

void suspenseCamerasOn() {
    if (CamerasBehaviour::cb) CamerasBehaviour::cb->EnableGameCameras();
}
void suspenseCamerasOff() {
    if (CamerasBehaviour::cb) CamerasBehaviour::cb->DisableGameCameras();
}

}  // namespace zv
