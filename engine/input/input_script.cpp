// Script commands that feed input: touch, key, tilt, gyro, pad. Each feeds its events and runs
// the frames they need to apply (one; two for a tap: the press, then the release).
#include "engine/application.h"
#include "engine/input/input.h"
#include "engine/script.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Finite and within what a float holds: "nan", "inf" and "1e39" are refused.
bool Number(const std::string& s, float& out) {
  double d;
  if (!ParseScriptNumber(s, -3.0e38, 3.0e38, d)) return false;
  out = static_cast<float>(d);
  return true;
}

bool Vector(const std::vector<std::string>& a, Vector3& out) {
  return a.size() == 3 && Number(a[0], out.x) && Number(a[1], out.y) && Number(a[2], out.z);
}

enum class Action { kDown, kMove, kUp, kTap, kBad };
Action ParseAction(const std::string& s) {
  if (s == "down") return Action::kDown;
  if (s == "move") return Action::kMove;
  if (s == "up") return Action::kUp;
  if (s == "tap") return Action::kTap;
  return Action::kBad;
}

// touch X Y [down|move|up|tap] [px]: X Y in canvas units of the 1920x1080 reference canvas
// (matching width and height halfway), or screen pixels with "px"; finger 0.
const ScriptCommandRegistration kTouch("touch", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  const std::string usage = "usage: touch X Y [down|move|up|tap] [px]";
  std::vector<std::string> args = a;
  bool pixels = !args.empty() && args.back() == "px";
  if (pixels) args.pop_back();
  Vector2 p;
  if (args.size() < 2 || args.size() > 3 || !Number(args[0], p.x) || !Number(args[1], p.y)) return usage;
  Action action = args.size() == 3 ? ParseAction(args[2]) : Action::kTap;
  if (action == Action::kBad) return usage;
  if (!pixels) {
    Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    p = p * CanvasScaleFactor(screen, {1920, 1080}, 0.5f);
  }
  switch (action) {
    case Action::kDown:
      Input::FeedTouch(0, p, TouchPhase::kBegan);
      break;
    case Action::kMove:
      Input::FeedTouch(0, p, TouchPhase::kMoved);
      break;
    case Action::kUp:
      Input::FeedTouch(0, p, TouchPhase::kEnded);
      break;
    case Action::kTap:
      Input::FeedTouch(0, p, TouchPhase::kBegan);
      Input::FeedTouch(0, p, TouchPhase::kEnded);
      break;
    case Action::kBad:
      break;
  }
  ctx.AdvanceFrames(action == Action::kTap ? 2 : 1);
  return std::string();
});

// key NAME [down|up|tap]: escape is the phone's back key.
const ScriptCommandRegistration kKey("key", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  if (a.empty() || a.size() > 2) return std::string("usage: key NAME [down|up|tap]");
  KeyCode key = Input::KeyFromName(a[0]);
  if (key == KeyCode::kNone) return "unknown key \"" + a[0] + "\"";
  Action action = a.size() == 2 ? ParseAction(a[1]) : Action::kTap;
  if (action == Action::kBad || action == Action::kMove) return std::string("usage: key NAME [down|up|tap]");
  if (action != Action::kUp) Input::FeedKey(key, true);
  if (action != Action::kDown) Input::FeedKey(key, false);
  ctx.AdvanceFrames(action == Action::kTap ? 2 : 1);
  return std::string();
});

// tilt X Y Z: the accelerometer in g, held until the next tilt.
const ScriptCommandRegistration kTilt("tilt", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  Vector3 g;
  if (!Vector(a, g)) return std::string("usage: tilt X Y Z");
  Input::FeedAcceleration(g);
  ctx.AdvanceFrames(1);
  return std::string();
});

// gyro X Y Z: the gyroscope's rotation rate in radians per second, held until the next one.
const ScriptCommandRegistration kGyro("gyro", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  Vector3 r;
  if (!Vector(a, r)) return std::string("usage: gyro X Y Z");
  Input::FeedGyro(r);
  ctx.AdvanceFrames(1);
  return std::string();
});
// pad AXIS VALUE | pad BUTTON [down|up|tap]: the game controller's sticks (-1..1), triggers
// (0..1) and buttons, by their controller-mapping names.
const ScriptCommandRegistration kPad("pad", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  const std::string usage = "usage: pad AXIS VALUE | pad BUTTON [down|up|tap]";
  if (a.empty() || a.size() > 2) return usage;
  PadAxis axis = Input::PadAxisFromName(a[0]);
  if (axis != PadAxis::kCount) {
    float v;
    if (a.size() != 2 || !Number(a[1], v)) return usage;
    bool trigger = axis == PadAxis::kLeftTrigger || axis == PadAxis::kRightTrigger;
    if (v < (trigger ? 0.0f : -1.0f) || v > 1.0f)
      return std::string("pad ") + a[0] + " reads " + (trigger ? "0..1" : "-1..1");
    Input::FeedPadAxis(axis, v);
    ctx.AdvanceFrames(1);
    return std::string();
  }
  PadButton button = Input::PadButtonFromName(a[0]);
  if (button == PadButton::kCount) return "unknown pad axis or button \"" + a[0] + "\"";
  Action action = a.size() == 2 ? ParseAction(a[1]) : Action::kTap;
  if (action == Action::kBad || action == Action::kMove) return usage;
  if (action != Action::kUp) Input::FeedPadButton(button, true);
  if (action != Action::kDown) Input::FeedPadButton(button, false);
  ctx.AdvanceFrames(action == Action::kTap ? 2 : 1);
  return std::string();
});
}  // namespace

}  // namespace engine
