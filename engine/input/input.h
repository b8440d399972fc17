// Input: touches, keys, the mouse, the accelerometer and the gyroscope.
//
// Front ends and scripts feed events (Input::Feed*) at any time on the main thread; they
// are applied in the input slot of the next frame, so game code reads one consistent state
// for a whole frame. Events of one finger or one key apply one per frame, in order: a down
// and an up fed between two frames show as a press in one frame and a release in the next,
// so GetKeyDown / a touch's began phase are never lost. Moves of a finger fed between two
// frames add up into one move.
//
// Positions are screen pixels, origin bottom-left, y up. The mouse counts as touch 0 while
// its left button is down (so touch-driven code works with a mouse).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/math.h"

namespace engine {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels
  Vector2 deltaPosition;  // since the previous frame (zero in the began frame)
  TouchPhase phase = TouchPhase::kBegan;
};

enum class KeyCode {
  kNone,
  kEscape,  // the phone's back key
  kReturn,
  kSpace,
  kBackspace,
  kTab,
  kLeftShift,
  kRightShift,
  kLeftControl,
  kRightControl,
  kUpArrow,
  kDownArrow,
  kLeftArrow,
  kRightArrow,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  kAlpha0,
  kAlpha1,
  kAlpha2,
  kAlpha3,
  kAlpha4,
  kAlpha5,
  kAlpha6,
  kAlpha7,
  kAlpha8,
  kAlpha9,
  kCount,
};

struct Gyroscope {
  bool enabled = false;
  Vector3 rotationRate;          // radians per second about x, y, z
  Vector3 rotationRateUnbiased;  // the same with the sensor's drift removed
};

struct Input {
  // The touches of this frame (ended touches stay for the frame they ended in).
  static int touchCount();
  // Touch i of this frame; an index out of range is logged and gives a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Held this frame / pressed in this frame / released in this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();

  // Button 0 is the left button (the only one fed as a touch).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();

  // The device's acceleration in g (a phone lying flat reads (0, 0, -1)); zero without a sensor.
  static Vector3 acceleration();
  static const Gyroscope& gyro();
  static void gyroEnabled(bool enabled);
  // Whether sensor readings are turned to follow the screen's orientation; the desktop and
  // the runner have one orientation, so it is kept and reported only.
  static bool compensateSensors();
  static void compensateSensors(bool on);

  // ---- feeding (front ends, scripts, tests); applied in the next frame's input slot ----
  static void FeedTouch(int fingerId, Vector2 screenPx, TouchPhase phase);
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseMove(Vector2 screenPx);
  static void FeedMouseButton(int button, bool down, Vector2 screenPx);
  // Sensor readings hold until the next one.
  static void FeedAcceleration(Vector3 g);
  static void FeedGyro(Vector3 rotationRateUnbiased);

  // "escape", "return", "space", "up", "a", "0"...; kNone for an unknown name.
  static KeyCode KeyFromName(std::string_view name);
  static const char* KeyName(KeyCode key);

  // Recordings: whether a recorded batch holds only events this build knows (false with the reason).
  static bool CheckRecordedBatch(const json::Value& batch, std::string& why);

  // Applies the events fed for this frame, once per frame (the UI calls it before it looks
  // at touches; calling it again in the same frame does nothing).
  static void ApplyFrameEvents();
};

}  // namespace engine
