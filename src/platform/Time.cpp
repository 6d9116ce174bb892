#include "platform/Time.h"

namespace zv::Time {
namespace {
struct Clock {
    double time = 0, real = 0;
    float dt = 0, realDt = 0, scale = 1;
    std::uint64_t frames = 0;
};
Clock& clock() {
    static Clock c;
    return c;
}
}  // namespace

float deltaTime() { return clock().dt; }
double time() { return clock().time; }
float unscaledDeltaTime() { return clock().realDt; }
double realtime() { return clock().real; }
std::uint64_t frameCount() { return clock().frames; }
float timeScale() { return clock().scale; }
void setTimeScale(float s) { clock().scale = s < 0 ? 0 : s; }

void beginFrame(double realDt, bool paused) {
    auto& c = clock();
    c.realDt = static_cast<float>(realDt);
    c.real += realDt;
    double gameDt = paused ? 0.0 : realDt * c.scale;
    c.dt = static_cast<float>(gameDt);
    c.time += gameDt;
    ++c.frames;
}

void reset() { clock() = Clock{}; }

}  // namespace zv::Time
