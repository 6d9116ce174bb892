#include "platform/CameraView.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace zv {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

Vec3 forward(const Camera& c) {
    const float pitch = c.rotation[0] * kDegrees, yaw = c.rotation[1] * kDegrees;
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

void setForward(Camera& c, Vec3 f) {
    const float len = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (!(len > 1e-6f)) return;  // no direction: keep the old one
    f = {f.x / len, f.y / len, f.z / len};
    c.rotation[0] = std::asin(std::clamp(f.y, -1.0f, 1.0f)) / kDegrees;
    c.rotation[1] = std::atan2(f.x, f.z) / kDegrees;
}

CameraView viewOf(const Camera& c) {
    const Vec3 f = forward(c);
    const float distance = -c.position[2];
    const float tanHalf = std::tan(std::clamp(c.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegrees);
    if (distance <= 0 || f.z <= 1e-3f) return {0, 0, 2 * std::abs(distance) * tanHalf};
    const float t = distance / f.z;  // along the facing, to the picture
    return {c.position[0] + t * f.x, c.position[1] + t * f.y, 2 * t * tanHalf};
}

Rect wholeRect(float aspect, float worldW, float worldH) {
    float h = worldH, w = h * aspect;
    if (w > worldW) {
        w = worldW;
        h = w / aspect;
    }
    return {(worldW - w) / 2, (worldH - h) / 2, w, h};
}

Rect visibleRect(const CameraView& view, float aspect, float worldW, float worldH) {
    const Rect whole = wholeRect(aspect, worldW, worldH);
    if (!std::isfinite(view.cx) || !std::isfinite(view.cy) || !std::isfinite(view.height)) return whole;
    // Not larger than the picture, and not smaller than a sliver (a camera glued to the picture).
    const float h = std::clamp(view.height, whole.h * 0.05f, whole.h);
    const float w = h * aspect;
    const float cx = std::clamp(view.cx + worldW / 2, w / 2, worldW - w / 2);
    const float cy = std::clamp(view.cy + worldH / 2, h / 2, worldH - h / 2);
    return {cx - w / 2, cy - h / 2, w, h};
}

Rect filledPart(double w, double h, int tw, int th) {
    if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
    const double shape = static_cast<double>(tw) / th;
    if (w / h > shape) {
        const double kept = h * shape;
        return {static_cast<float>((w - kept) / 2), 0, static_cast<float>(kept), static_cast<float>(h)};
    }
    const double kept = w / shape;
    return {0, static_cast<float>((h - kept) / 2), static_cast<float>(w), static_cast<float>(kept)};
}

const Camera* liveCamera(const Scene& s) {
    const Camera* best = nullptr;
    s.forEachNode([&](Node& n) {
        const Camera* c = n.camera();
        if (c && c->enabled && n.activeInHierarchy() && (!best || c->depth > best->depth)) best = c;
    });
    return best;
}

}  // namespace zv
