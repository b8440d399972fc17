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
//
// A game controller (the first one plugged in) feeds its sticks, triggers and buttons
// through the same queue: an axis is a reading held until the next one, a button applies
// like a key. Actions (InputAction) are what the game asks for: the keyboard's side of each
// is a rebindable table of keys, the pad's side a fixed button.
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

// Named as SDL's controller mapping names them ("leftx", "lefttrigger").
enum class PadAxis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger, kCount };
enum class PadButton {
  kA,
  kB,
  kX,
  kY,
  kBack,
  kGuide,
  kStart,
  kLeftStick,
  kRightStick,
  kLeftShoulder,
  kRightShoulder,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kCount,
};

// What a player does, whichever key or pad button does it.
enum class InputAction {
  kThrottle,
  kReverse,  // brakes while rolling forward, then backs up
  kBrake,
  kSteerLeft,
  kSteerRight,
  kHorn,
  kEngine,
  kPause,
  kBack,  // the phone's back key
  kMenuUp,
  kMenuDown,
  kMenuLeft,
  kMenuRight,
  kMenuPress,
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
  // The first key pressed in this frame, which nobody else then sees pressed (GetKeyDown and
  // GetActionDown read false for every key for the rest of the frame); kNone when none was.
  // For taking a key to bind.
  static KeyCode TakeKeyDown();
  // The same for one pad button: whether it was pressed in this frame, which then reads as not.
  static bool TakePadButtonDown(PadButton button);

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

  // A pad's stick or trigger as it reads now: sticks -1..1 (x right, y down, as pads
  // report them), triggers 0..1; 0 without a pad.
  static float GetPadAxis(PadAxis axis);
  static bool GetPadButton(PadButton button);
  static bool GetPadButtonDown(PadButton button);
  static bool GetPadButtonUp(PadButton button);

  // An action held / begun / let go this frame, by any of its keys or its pad button.
  static bool GetAction(InputAction action);
  static bool GetActionDown(InputAction action);
  static bool GetActionUp(InputAction action);
  // The pad button that does an action (kCount for the driving actions, which the sticks
  // and triggers do).
  static PadButton PadButtonOf(InputAction action);

  // The keyboard's table: the keys of each action (at most kMaxKeysPerAction), loaded from
  // the setting "KeyBindings" and the stored "KeyBindings" over it at the first frame.
  static constexpr size_t kMaxKeysPerAction = 2;
  static std::vector<KeyCode> KeysOf(InputAction action);
  // Replaces an action's keys (unknown and repeated keys left out) and stores the table.
  static void Bind(InputAction action, std::vector<KeyCode> keys);
  // Back to the defaults (the setting "KeyBindings", else arrows/WASD), and stored.
  static void ResetBindings();
  // "Throttle=up w;Reverse=down s;...": the stored form of the table; Parse keeps the
  // defaults for what it does not name and says what it could not read in `problems`.
  static std::string BindingsText();
  static void ParseBindings(std::string_view text, std::string* problems = nullptr);

  // ---- feeding (front ends, scripts, tests); applied in the next frame's input slot ----
  static void FeedTouch(int fingerId, Vector2 screenPx, TouchPhase phase);
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseMove(Vector2 screenPx);
  static void FeedMouseButton(int button, bool down, Vector2 screenPx);
  // Sensor readings hold until the next one.
  static void FeedAcceleration(Vector3 g);
  static void FeedGyro(Vector3 rotationRateUnbiased);

  // A stick or trigger reading; clamped into its range.
  static void FeedPadAxis(PadAxis axis, float value);
  static void FeedPadButton(PadButton button, bool down);
  // The pad went away: every axis back to rest and every held button let go.
  static void FeedPadReleased();

  // "escape", "return", "space", "up", "a", "0"...; kNone for an unknown name.
  static KeyCode KeyFromName(std::string_view name);
  static const char* KeyName(KeyCode key);
  // "leftx", "righttrigger"...; "a", "b", "start", "dpup"...; kCount for an unknown name.
  static PadAxis PadAxisFromName(std::string_view name);
  static PadButton PadButtonFromName(std::string_view name);
  static const char* PadAxisName(PadAxis axis);
  static const char* PadButtonName(PadButton button);
  // "Throttle", "SteerLeft", "MenuPress"...; kCount for an unknown name.
  static InputAction ActionFromName(std::string_view name);
  static const char* ActionName(InputAction action);

  // Recordings: whether a recorded batch holds only events this build knows (false with the reason).
  static bool CheckRecordedBatch(const json::Value& batch, std::string& why);

  // Applies the events fed for this frame, once per frame (the UI calls it before it looks
  // at touches; calling it again in the same frame does nothing).
  static void ApplyFrameEvents();
};

}  // namespace engine
