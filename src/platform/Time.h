#pragma once
// The game's clocks. Game time stops while the application is paused and follows timeScale;
// real time always runs. Both advance once per frame, before anything of the frame runs.
#include <cstdint>

namespace zv::Time {

inline constexpr double kFixedDeltaTime = 0.02;  // 50 fixed steps per second of game time

float deltaTime();           // game seconds this frame took
double time();               // game seconds since the engine started
float unscaledDeltaTime();   // real seconds this frame took
double realtime();           // real seconds since the engine started
std::uint64_t frameCount();  // frames begun so far
float timeScale();
void setTimeScale(float scale);

// The engine's side: begins frame N+1 with the given real frame time. PAUSED stops game time.
void beginFrame(double realDt, bool paused);
void reset();

}  // namespace zv::Time
