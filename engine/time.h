// Clocks of the current engine. Game time (`time`, `deltaTime`) is scaled by `timeScale`
// and stops at 0; unscaled and real time go on. Headless runs step a simulated clock.
// Main thread only: a worker that needs a time is given it by the main thread (a call
// from a worker is a contract failure, see Engine::CurrentChecked, and reads 0).
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  // Scaled, capped seconds since the previous frame (the fixed step inside FixedUpdate).
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled game seconds since start-up.
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  // Real seconds since start-up (the simulated clock in headless runs).
  static float realtimeSinceStartup();
  static double realtimeAsDouble();
  static float timeScale();
  // Negative values are taken as 0.
  static void timeScale(float scale);
  static float fixedDeltaTime();
  static void fixedDeltaTime(float seconds);
  // The largest scaled delta a frame may see; long stalls are cut to this.
  static float maximumDeltaTime();
  static uint64_t frameCount();
};

}  // namespace engine
