#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/replay/recording.h"

namespace engine {

namespace {

// A new kind needs its name in KindName and its place in kKinds below: recordings write every
// applied event by that name and read it back.
struct FedEvent {
  enum class Kind { kTouch, kKey, kMouseButton, kMouseMove, kAcceleration, kGyro } kind;
  int id = 0;  // finger, key or mouse button
  TouchPhase phase = TouchPhase::kBegan;
  bool down = false;
  Vector3 v;
};

constexpr int kMouseButtons = 3;

// A recording names each event kind; a kind added to FedEvent needs its name here (the switch
// has no default, so the build says so).
const char* KindName(FedEvent::Kind k) {
  switch (k) {
    case FedEvent::Kind::kTouch:
      return "touch";
    case FedEvent::Kind::kKey:
      return "key";
    case FedEvent::Kind::kMouseButton:
      return "mouse-button";
    case FedEvent::Kind::kMouseMove:
      return "mouse-move";
    case FedEvent::Kind::kAcceleration:
      return "tilt";
    case FedEvent::Kind::kGyro:
      return "gyro";
  }
  return "?";
}
// Every kind, for reading recordings back.
constexpr FedEvent::Kind kKinds[] = {FedEvent::Kind::kTouch,        FedEvent::Kind::kKey,
                                     FedEvent::Kind::kMouseButton,  FedEvent::Kind::kMouseMove,
                                     FedEvent::Kind::kAcceleration, FedEvent::Kind::kGyro};
constexpr int kPhases = static_cast<int>(TouchPhase::kCanceled) + 1;

json::Value Encode(const std::vector<FedEvent>& batch) {
  json::Array out;
  for (const FedEvent& e : batch)
    out.push_back(json::Object{{"k", KindName(e.kind)},
                               {"id", e.id},
                               {"p", static_cast<int>(e.phase)},
                               {"d", e.down},
                               {"v", json::Array{e.v.x, e.v.y, e.v.z}}});
  return out;
}

// False with the reason for an event this build cannot apply.
bool Decode(const json::Value& batch, std::vector<FedEvent>& out, std::string& why) {
  out.clear();
  if (!batch.isArray()) {
    why = "an input batch that is not a list";
    return false;
  }
  for (const json::Value& e : batch.asArray()) {
    const std::string& name = e["k"].asString();
    const FedEvent::Kind* kind = nullptr;
    for (const FedEvent::Kind& k : kKinds)
      if (name == KindName(k)) kind = &k;
    if (!kind) {
      why = "this build does not know the recorded input \"" + name + "\"";
      return false;
    }
    int64_t phase = e["p"].asInt(-1);
    const auto& v = e["v"].asArray();
    int64_t id = e["id"].asInt(-1);
    bool idOk = id >= 0 && (*kind != FedEvent::Kind::kKey || id < static_cast<int64_t>(KeyCode::kCount)) &&
                (*kind != FedEvent::Kind::kMouseButton || id < kMouseButtons) && id < 1000;
    if (phase < 0 || phase >= kPhases || v.size() != 3 || !idOk) {
      why = "a recorded " + name + " event that does not read";
      return false;
    }
    FedEvent fed{*kind, static_cast<int>(id), static_cast<TouchPhase>(phase), e["d"].asBool(), {}};
    fed.v = {static_cast<float>(v[0].asDouble()), static_cast<float>(v[1].asDouble()),
             static_cast<float>(v[2].asDouble())};
    out.push_back(fed);
  }
  return true;
}

struct InputSystem : EngineSystem {
  std::deque<std::vector<FedEvent>> batches;
  uint64_t appliedFrame = UINT64_MAX;

  std::vector<Touch> touches;
  std::array<bool, static_cast<size_t>(KeyCode::kCount)> held{}, down{}, up{};
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mouse;
  Vector3 acceleration;
  Gyroscope gyro;
  bool compensateSensors = false;

  void OnInput() override { Apply(); }

  // Opens a new frame's batch when this event would otherwise overwrite or reorder an
  // event of the same finger or key already waiting for the same frame.
  void Feed(FedEvent e) {
    // A replay applies the recorded batches; what the window or a script feeds meanwhile is not
    // part of the session.
    if (Recording::replaying()) return;
    if (batches.empty()) batches.emplace_back();
    auto& last = batches.back();
    for (auto& q : last) {
      if (q.kind != e.kind || q.id != e.id) continue;
      bool sameState = e.kind == FedEvent::Kind::kAcceleration || e.kind == FedEvent::Kind::kGyro ||
                       e.kind == FedEvent::Kind::kMouseMove;
      bool bothMoves =
          e.kind == FedEvent::Kind::kTouch && q.phase == TouchPhase::kMoved && e.phase == TouchPhase::kMoved;
      if (sameState || bothMoves) {
        q.v = e.v;
        return;
      }
      batches.emplace_back();
      break;
    }
    batches.back().push_back(e);
  }

  Touch* FindTouch(int finger) {
    for (auto& t : touches)
      if (t.fingerId == finger) return &t;
    return nullptr;
  }

  void ApplyTouch(int finger, Vector2 p, TouchPhase phase) {
    Touch* t = FindTouch(finger);
    if (phase == TouchPhase::kBegan) {
      if (t)
        phase = TouchPhase::kMoved;  // a second down of a held finger is a move
      else {
        touches.push_back({finger, p, {}, TouchPhase::kBegan});
        return;
      }
    }
    if (!t) return;  // a move or release of a finger that never went down
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    if (phase == TouchPhase::kMoved) {
      if (t->phase != TouchPhase::kBegan) t->phase = TouchPhase::kMoved;
    } else {
      t->phase = phase;
    }
  }

  void Apply() {
    uint64_t frame = Engine::Current()->clock().frame;
    if (frame == appliedFrame) return;
    appliedFrame = frame;
    std::erase_if(touches, [](const Touch& t) {
      return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
    });
    for (auto& t : touches) {
      t.phase = TouchPhase::kStationary;
      t.deltaPosition = {};
    }
    down.fill(false);
    up.fill(false);
    mouseDown.fill(false);
    mouseUp.fill(false);
    std::vector<FedEvent> batch;
    if (Recording::replaying()) {
      std::string why;
      if (const json::Value* recorded = Recording::InputFor(frame);
          recorded && !Decode(*recorded, batch, why))
        Recording::Diverged(why);
    } else {
      if (batches.empty()) return;
      batch = std::move(batches.front());
      batches.pop_front();
      if (Recording::recording()) Recording::NoteInput(Encode(batch));
    }
    for (const FedEvent& e : batch) {
      Vector2 p{e.v.x, e.v.y};
      switch (e.kind) {
        case FedEvent::Kind::kTouch:
          ApplyTouch(e.id, p, e.phase);
          break;
        case FedEvent::Kind::kKey: {
          auto k = static_cast<size_t>(e.id);
          if (e.down && !held[k])
            held[k] = down[k] = true;
          else if (!e.down && held[k]) {
            held[k] = false;
            up[k] = true;
          }
          break;
        }
        case FedEvent::Kind::kMouseButton: {
          auto b = static_cast<size_t>(e.id);
          mouse = p;
          if (e.down && !mouseHeld[b])
            mouseHeld[b] = mouseDown[b] = true;
          else if (!e.down && mouseHeld[b]) {
            mouseHeld[b] = false;
            mouseUp[b] = true;
          }
          break;
        }
        case FedEvent::Kind::kMouseMove:
          mouse = p;
          break;
        case FedEvent::Kind::kAcceleration:
          acceleration = e.v;
          break;
        case FedEvent::Kind::kGyro:
          gyro.rotationRate = e.v;
          gyro.rotationRateUnbiased = e.v;
          break;
      }
    }
  }
};

InputSystem& S() {
  return Engine::Current()->System<InputSystem>();
}

bool KeyIndexOk(KeyCode k) {
  return k > KeyCode::kNone && k < KeyCode::kCount;
}

struct KeyNameEntry {
  KeyCode key;
  const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::kEscape, "escape"},
    {KeyCode::kReturn, "return"},
    {KeyCode::kSpace, "space"},
    {KeyCode::kBackspace, "backspace"},
    {KeyCode::kTab, "tab"},
    {KeyCode::kLeftShift, "leftshift"},
    {KeyCode::kRightShift, "rightshift"},
    {KeyCode::kLeftControl, "leftcontrol"},
    {KeyCode::kRightControl, "rightcontrol"},
    {KeyCode::kUpArrow, "up"},
    {KeyCode::kDownArrow, "down"},
    {KeyCode::kLeftArrow, "left"},
    {KeyCode::kRightArrow, "right"},
};
}  // namespace

int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range");
    return {};
  }
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
  return S().touches;
}

bool Input::GetKey(KeyCode k) {
  return KeyIndexOk(k) && S().held[static_cast<size_t>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
  return KeyIndexOk(k) && S().down[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  return KeyIndexOk(k) && S().up[static_cast<size_t>(k)];
}
bool Input::anyKey() {
  auto& s = S();
  return std::find(s.held.begin(), s.held.end(), true) != s.held.end() ||
         std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}

bool Input::GetMouseButton(int b) {
  return b >= 0 && b < kMouseButtons && S().mouseHeld[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < kMouseButtons && S().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < kMouseButtons && S().mouseUp[static_cast<size_t>(b)];
}
Vector2 Input::mousePosition() {
  return S().mouse;
}

Vector3 Input::acceleration() {
  return S().acceleration;
}
const Gyroscope& Input::gyro() {
  return S().gyro;
}
void Input::gyroEnabled(bool enabled) {
  S().gyro.enabled = enabled;
}
bool Input::compensateSensors() {
  return S().compensateSensors;
}
void Input::compensateSensors(bool on) {
  S().compensateSensors = on;
}

void Input::FeedTouch(int fingerId, Vector2 p, TouchPhase phase) {
  if (phase == TouchPhase::kStationary) return;  // nothing happens to a finger that stays
  S().Feed({FedEvent::Kind::kTouch, fingerId, phase, false, {p.x, p.y, 0}});
}
void Input::FeedKey(KeyCode key, bool down) {
  if (!KeyIndexOk(key)) return;
  S().Feed({FedEvent::Kind::kKey, static_cast<int>(key), TouchPhase::kBegan, down, {}});
}
void Input::FeedMouseMove(Vector2 p) {
  auto& s = S();
  s.Feed({FedEvent::Kind::kMouseMove, 0, TouchPhase::kBegan, false, {p.x, p.y, 0}});
  // While the left button is held the mouse is touch 0 moving.
  bool heldAfterQueue = s.mouseHeld[0];
  for (auto& b : s.batches)
    for (auto& e : b)
      if (e.kind == FedEvent::Kind::kMouseButton && e.id == 0) heldAfterQueue = e.down;
  if (heldAfterQueue) FeedTouch(0, p, TouchPhase::kMoved);
}
void Input::FeedMouseButton(int button, bool down, Vector2 p) {
  if (button < 0 || button >= kMouseButtons) return;
  S().Feed({FedEvent::Kind::kMouseButton, button, TouchPhase::kBegan, down, {p.x, p.y, 0}});
  if (button == 0) FeedTouch(0, p, down ? TouchPhase::kBegan : TouchPhase::kEnded);
}
void Input::FeedAcceleration(Vector3 g) {
  S().Feed({FedEvent::Kind::kAcceleration, 0, TouchPhase::kBegan, false, g});
}
void Input::FeedGyro(Vector3 rate) {
  S().Feed({FedEvent::Kind::kGyro, 0, TouchPhase::kBegan, false, rate});
}

KeyCode Input::KeyFromName(std::string_view name) {
  std::string n;
  for (char c : name)
    n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (n == "enter") return KeyCode::kReturn;
  if (n == "back") return KeyCode::kEscape;
  for (auto& e : kKeyNames)
    if (n == e.name) return e.key;
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kA) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kAlpha0) + (n[0] - '0'));
  return KeyCode::kNone;
}

const char* Input::KeyName(KeyCode key) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                         "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (auto& e : kKeyNames)
    if (e.key == key) return e.name;
  int k = static_cast<int>(key);
  if (key >= KeyCode::kA && key <= KeyCode::kZ) return kLetters[k - static_cast<int>(KeyCode::kA)];
  if (key >= KeyCode::kAlpha0 && key <= KeyCode::kAlpha9)
    return kDigits[k - static_cast<int>(KeyCode::kAlpha0)];
  return "none";
}

bool Input::CheckRecordedBatch(const json::Value& batch, std::string& why) {
  std::vector<FedEvent> events;
  return Decode(batch, events, why);
}

void Input::ApplyFrameEvents() {
  S().Apply();
}

}  // namespace engine
