/*
 * Gives static access to the clock of the current engine; no time is kept here for the main
 * thread. Each call looks the engine up again, so the values are those of the moment of the call.
 */
#include "engine/time.h"

#include "engine/source_location.h"

#include "engine/engine.h"

namespace engine {

namespace {
// A worker asking for the time gets a stopped clock of its own (after the contract failure).
Engine::Clock& C(engine::SourceLocation where = engine::SourceLocation::current()) {
  // The default argument is evaluated in the calling Time method, so a failure names that method.
  if (Engine* e = Engine::CurrentChecked(where)) return e->clock();
  thread_local Engine::Clock offThread;
  // Reset on every call, so a value written by a worker's setter does not show up in its next
  // read.
  offThread = {};
  return offThread;
}
}  // namespace

float Time::deltaTime() {
  auto& c = C();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
  return C().unscaledDeltaTime;
}
float Time::time() {
  auto& c = C();
  // Inside a fixed step this is the fixed clock, in line with deltaTime. The narrowing costs
  // precision in long runs: past 65536 seconds a float moves in steps of about 0.008.
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
double Time::timeAsDouble() {
  return C().time;
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime);
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(C().realtime);
}
double Time::realtimeAsDouble() {
  return C().realtime;
}
float Time::timeScale() {
  return C().timeScale;
}
void Time::timeScale(float scale) {
  C().timeScale = scale < 0 ? 0 : scale;
}
float Time::fixedDeltaTime() {
  return C().fixedDeltaTime;
}
void Time::fixedDeltaTime(float seconds) {
  // Steps of 0.0001 or less, and NaN, are ignored and the old step stays.
  if (seconds > 0.0001f) C().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() {
  return C().maximumDeltaTime;
}
uint64_t Time::frameCount() {
  return C().frame;
}

}  // namespace engine
