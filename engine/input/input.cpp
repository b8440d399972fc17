/*
 * Queues raw input events and turns them into a state that stays the same for a whole frame, then
 * maps keys and pad buttons to game actions. The Feed functions check an event and put it in
 * InputSystem::batches; Apply takes one batch per frame off the front and updates the tables the
 * getters read. While recording, Apply also notes each batch it takes; in a replay the batches
 * come from the recording and fed events are dropped. EnsureBindings has to run before the action
 * key table is read or changed. The state belongs to the current engine and is reached through
 * S().
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/replay/recording.h"
#include "engine/settings.h"

namespace engine {

namespace {

// A new kind needs its name in KindName and its place in kKinds below: recordings write every
// applied event by that name and read it back.
struct FedEvent {
  // The kind decides which fields count: phase is read for touches only, down for keys and buttons
  // only. v holds a position in x and y for touches and the mouse, the whole vector for the
  // sensors, and the reading in x for a pad axis.
  enum class Kind { kTouch, kKey, kMouseButton, kMouseMove, kAcceleration, kGyro, kPadAxis, kPadButton } kind;
  int id = 0;  // finger, key, mouse button, pad axis or pad button
  TouchPhase phase = TouchPhase::kBegan;
  bool down = false;
  Vector3 v;
};

constexpr int kMouseButtons = 3;
// kCount stands last in its enum, so its number is the table size. A value added before it grows
// the tables here, and the static_asserts further down then ask for its name.
constexpr size_t kActions = static_cast<size_t>(InputAction::kCount);
constexpr size_t kPadButtons = static_cast<size_t>(PadButton::kCount);
constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::kCount);

using KeyTable = std::array<std::vector<KeyCode>, kActions>;

// The keyboard as it plays out of the box.
KeyTable BuiltInKeys() {
  KeyTable t;
  // Actions may share a key: the up arrow is both throttle and menu up, and nothing in this table
  // or in Bind rules that out. An action that is not set here starts with no keys.
  auto set = [&t](InputAction a, std::vector<KeyCode> keys) { t[static_cast<size_t>(a)] = std::move(keys); };
  set(InputAction::kThrottle, {KeyCode::kUpArrow, KeyCode::kW});
  set(InputAction::kReverse, {KeyCode::kDownArrow, KeyCode::kS});
  set(InputAction::kBrake, {KeyCode::kSpace});
  set(InputAction::kSteerLeft, {KeyCode::kLeftArrow, KeyCode::kA});
  set(InputAction::kSteerRight, {KeyCode::kRightArrow, KeyCode::kD});
  set(InputAction::kHorn, {KeyCode::kH});
  set(InputAction::kEngine, {KeyCode::kE});
  set(InputAction::kPause, {KeyCode::kP});
  set(InputAction::kBack, {KeyCode::kEscape});
  set(InputAction::kMenuUp, {KeyCode::kUpArrow});
  set(InputAction::kMenuDown, {KeyCode::kDownArrow});
  set(InputAction::kMenuLeft, {KeyCode::kLeftArrow});
  set(InputAction::kMenuRight, {KeyCode::kRightArrow});
  set(InputAction::kMenuPress, {KeyCode::kReturn});
  return t;
}

// One name serves two places: the setting, an object with a list of key names per action, and the
// player's stored table, a single string in the form Text writes.
constexpr const char* kBindingsKey = "KeyBindings";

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
    case FedEvent::Kind::kPadAxis:
      return "pad-axis";
    case FedEvent::Kind::kPadButton:
      return "pad-button";
  }
  return "?";
}
// Every kind, for reading recordings back.
constexpr FedEvent::Kind kKinds[] = {FedEvent::Kind::kTouch,        FedEvent::Kind::kKey,
                                     FedEvent::Kind::kMouseButton,  FedEvent::Kind::kMouseMove,
                                     FedEvent::Kind::kAcceleration, FedEvent::Kind::kGyro,
                                     FedEvent::Kind::kPadAxis,      FedEvent::Kind::kPadButton};
// Needs kCanceled to stay the last phase: its number is 4, so there are 5 phases and Decode
// refuses a phase of 5 or more.
constexpr int kPhases = static_cast<int>(TouchPhase::kCanceled) + 1;

// Kinds are written by name, but ids and phases as their enum numbers. Reordering KeyCode,
// PadAxis, PadButton or TouchPhase therefore changes what existing recordings mean. All five
// fields are written for every kind, and Decode expects a phase and three numbers even where the
// kind ignores them.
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
  // The list is filled as events pass the checks, so after a false return it holds the events that
  // came before the bad one.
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
    // Apply uses the id as an index into the key, mouse and pad tables without checking it again,
    // so each kind is held to its own table size here. Finger ids have no table and meet only the
    // general limit of 1000.
    bool idOk = id >= 0 && (*kind != FedEvent::Kind::kKey || id < static_cast<int64_t>(KeyCode::kCount)) &&
                (*kind != FedEvent::Kind::kMouseButton || id < kMouseButtons) &&
                (*kind != FedEvent::Kind::kPadAxis || id < static_cast<int64_t>(kPadAxes)) &&
                (*kind != FedEvent::Kind::kPadButton || id < static_cast<int64_t>(kPadButtons)) && id < 1000;
    // These checks come before the casts below: phase and id are still 64-bit here, so a huge
    // number is refused instead of being cut down to a valid one, and v is known to have the three
    // elements that are read next.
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

// The queue, the applied state and the key table of one engine. In the key, mouse and pad button
// tables, held lasts from press to release, while down and up are true only in the frame of the
// change.
struct InputSystem : EngineSystem {
  // The front batch is the next to be applied; Feed adds only to the back one or opens another
  // behind it.
  std::deque<std::vector<FedEvent>> batches;
  // Starts at a number the frame counter does not reach in practice, so the very first frame, even
  // frame 0, is not taken for one already applied.
  uint64_t appliedFrame = UINT64_MAX;

  std::vector<Touch> touches;
  std::array<bool, static_cast<size_t>(KeyCode::kCount)> held{}, down{}, up{};
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mouse;
  Vector3 acceleration;
  Gyroscope gyro;
  bool compensateSensors = false;
  std::array<float, kPadAxes> padAxes{};
  std::array<bool, kPadButtons> padHeld{}, padDown{}, padUp{};

  bool bindingsLoaded = false;
  // defaults is kept next to the live table so that ResetBindings can copy it back without reading
  // the settings again.
  KeyTable defaults, keys;

  // The defaults come from the settings, the player's own table from the store; both are
  // there by the first frame.
  void EnsureBindings() {
    if (bindingsLoaded) return;
    bindingsLoaded = true;
    defaults = BuiltInKeys();
    if (const json::Value* v = Engine::Current()->settings().Find(kBindingsKey); v && v->isObject()) {
      for (const auto& [name, list] : v->asObject()) {
        InputAction a = Input::ActionFromName(name);
        std::vector<KeyCode> ks;
        bool ok = a != InputAction::kCount && list.isArray();
        for (const json::Value& k : list.asArray()) {
          KeyCode code = Input::KeyFromName(k.asString());
          if (code == KeyCode::kNone) ok = false;
          if (code != KeyCode::kNone && ks.size() < Input::kMaxKeysPerAction &&
              std::find(ks.begin(), ks.end(), code) == ks.end())
            ks.push_back(code);
        }
        if (!ok)
          Log::Warning("setting KeyBindings: cannot read \"" + name + "\"; it keeps what it reads of it");
        // An action named in the setting has its list replaced, not extended: the built-in keys
        // are gone even if some of the new names were unknown. Actions the setting leaves out keep
        // their built-in keys.
        if (a != InputAction::kCount) defaults[static_cast<size_t>(a)] = std::move(ks);
      }
    }
    // Has to come before Parse, which replaces only the actions the stored text names and leaves
    // the others as they stand in keys.
    keys = defaults;
    if (PlayerPrefs::HasKey(kBindingsKey)) {
      std::string problems;
      Parse(PlayerPrefs::GetString(kBindingsKey), &problems);
      if (!problems.empty()) Log::Warning("stored KeyBindings: " + problems);
    }
  }

  // Changes keys in place, entry by entry. An action named twice takes the last entry, unknown key
  // names are reported and skipped, and repeated or surplus keys are dropped without a report.
  // "Horn=h h e j" gives H and E, while "Horn=" leaves the horn with no keys.
  void Parse(std::string_view text, std::string* problems) {
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find(';', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view entry = text.substr(pos, end - pos);
      // Steps over the semicolon. After the last entry this is text.size() + 1, which ends the
      // loop; an empty text passes through once as an empty entry.
      pos = end + 1;
      if (entry.empty()) continue;
      size_t eq = entry.find('=');
      InputAction a =
          eq == std::string_view::npos ? InputAction::kCount : Input::ActionFromName(entry.substr(0, eq));
      // An entry without an equals sign also ends up here, so eq is a real position in the code
      // below.
      if (a == InputAction::kCount) {
        if (problems) *problems += "unknown action in \"" + std::string(entry) + "\"; ";
        continue;
      }
      std::vector<KeyCode> ks;
      std::string_view rest = entry.substr(eq + 1);
      size_t p = 0;
      while (p < rest.size()) {
        size_t sp = rest.find(' ', p);
        if (sp == std::string_view::npos) sp = rest.size();
        std::string_view name = rest.substr(p, sp - p);
        p = sp + 1;
        if (name.empty()) continue;
        KeyCode k = Input::KeyFromName(name);
        if (k == KeyCode::kNone) {
          if (problems) *problems += "unknown key \"" + std::string(name) + "\"; ";
          continue;
        }
        if (ks.size() < Input::kMaxKeysPerAction && std::find(ks.begin(), ks.end(), k) == ks.end())
          ks.push_back(k);
      }
      keys[static_cast<size_t>(a)] = std::move(ks);
    }
  }

  // Writes every action, also one with no keys, as in "Horn=". Parse then reads it back as empty,
  // so an action the player cleared does not regain its default keys on the next load.
  std::string Text() const {
    std::string out;
    for (size_t a = 0; a < kActions; ++a) {
      if (!out.empty()) out += ';';
      out += Input::ActionName(static_cast<InputAction>(a));
      out += '=';
      for (size_t i = 0; i < keys[a].size(); ++i)
        out += (i ? " " : "") + std::string(Input::KeyName(keys[a][i]));
    }
    return out;
  }

  void OnInput() override { Apply(); }

  // Opens a new frame's batch when this event would otherwise overwrite or reorder an
  // event of the same finger or key already waiting for the same frame.
  void Feed(FedEvent e) {
    // A replay applies the recorded batches; what the window or a script feeds meanwhile is not
    // part of the session.
    if (Recording::replaying()) return;
    if (batches.empty()) batches.emplace_back();
    // Only the newest batch is searched. An event put into an older one would be applied ahead of
    // events that were fed before it.
    auto& last = batches.back();
    for (auto& q : last) {
      if (q.kind != e.kind || q.id != e.id) continue;
      bool sameState = e.kind == FedEvent::Kind::kAcceleration || e.kind == FedEvent::Kind::kGyro ||
                       e.kind == FedEvent::Kind::kMouseMove || e.kind == FedEvent::Kind::kPadAxis;
      bool bothMoves =
          e.kind == FedEvent::Kind::kTouch && q.phase == TouchPhase::kMoved && e.phase == TouchPhase::kMoved;
      // Readings and positions are absolute, so the newest value can replace the waiting one. No
      // finger movement is lost, because ApplyTouch measures from the last applied position.
      if (sameState || bothMoves) {
        q.v = e.v;
        return;
      }
      // Any other repeat needs a frame of its own. A finger that begins, moves to (5, 0), moves to
      // (9, 0) and ends before the next frame makes three batches: began, moved to (9, 0), ended.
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
    // Apply has set the delta to zero for this frame, so a finger at (10, 0) that moves to (14, 0)
    // gets (4, 0), and a finger without an event reads zero. Adding instead of assigning lets
    // several events in one batch sum up.
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    if (phase == TouchPhase::kMoved) {
      // A touch that began in this same batch stays kBegan, or game code would never see it begin.
      if (t->phase != TouchPhase::kBegan) t->phase = TouchPhase::kMoved;
    } else {
      t->phase = phase;
    }
  }

  void Apply() {
    uint64_t frame = Engine::Current()->clock().frame;
    // OnInput and ApplyFrameEvents both lead here. A second pass in the same frame would wipe the
    // down and up flags before game code has read them, and would use up another batch.
    if (frame == appliedFrame) return;
    appliedFrame = frame;
    // Ended touches were left in the list for one frame so that they could be read. They go before
    // the new batch is applied, so a finger that comes down again gets a fresh touch instead of a
    // move.
    std::erase_if(touches, [](const Touch& t) {
      return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
    });
    for (auto& t : touches) {
      t.phase = TouchPhase::kStationary;
      t.deltaPosition = {};
    }
    // Cleared before the early return for an empty queue, so a press lasts one frame even when
    // nothing follows it.
    down.fill(false);
    up.fill(false);
    mouseDown.fill(false);
    mouseUp.fill(false);
    padDown.fill(false);
    padUp.fill(false);
    std::vector<FedEvent> batch;
    if (Recording::replaying()) {
      std::string why;
      // A null result means that no input was recorded for this frame; the batch then stays empty
      // and the loop below does nothing.
      if (const json::Value* recorded = Recording::InputFor(frame);
          recorded && !Decode(*recorded, batch, why))
        Recording::Diverged(why);
    } else {
      if (batches.empty()) return;
      // One batch per frame, even if more are waiting; that is what spreads a quick press and
      // release over two frames. The batch is noted exactly as applied, so a replay repeats the
      // same split. Frames without a batch are not noted.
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
          // Only a change of state sets a flag: a repeated down of a held key is not a new press,
          // and an up of a key that is not held does nothing. Mouse and pad buttons follow the
          // same rule.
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
          // A button event carries its own position, so the mouse is in the right place for a
          // click even if no move was fed first.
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
          // One fed reading fills both rates. It is stored whether or not the gyroscope is
          // enabled, as the enabled flag is only kept for callers to read.
          gyro.rotationRate = e.v;
          gyro.rotationRateUnbiased = e.v;
          break;
        case FedEvent::Kind::kPadAxis:
          padAxes[static_cast<size_t>(e.id)] = e.v.x;
          break;
        case FedEvent::Kind::kPadButton: {
          auto b = static_cast<size_t>(e.id);
          if (e.down && !padHeld[b])
            padHeld[b] = padDown[b] = true;
          else if (!e.down && padHeld[b]) {
            padHeld[b] = false;
            padUp[b] = true;
          }
          break;
        }
      }
    }
  }
};

InputSystem& S() {
  return Engine::Current()->System<InputSystem>();
}

// The range check for every table indexed by KeyCode. kNone is left out too, so it can be neither
// fed nor read as held.
bool KeyIndexOk(KeyCode k) {
  return k > KeyCode::kNone && k < KeyCode::kCount;
}

bool AxisOk(PadAxis a) {
  return a >= PadAxis::kLeftX && a < PadAxis::kCount;
}
bool PadButtonOk(PadButton b) {
  return b >= PadButton::kA && b < PadButton::kCount;
}
bool ActionOk(InputAction a) {
  return a >= InputAction::kThrottle && a < InputAction::kCount;
}

constexpr const char* kAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
constexpr const char* kPadButtonNames[] = {"a",
                                           "b",
                                           "x",
                                           "y",
                                           "back",
                                           "guide",
                                           "start",
                                           "leftstick",
                                           "rightstick",
                                           "leftshoulder",
                                           "rightshoulder",
                                           "dpup",
                                           "dpdown",
                                           "dpleft",
                                           "dpright"};
// In enum order, because the names are found by index; the static_asserts compare only the number
// of names, not their order. These names are also the ones in the settings and in stored bindings,
// so a renamed action no longer matches its saved entry.
constexpr const char* kActionNames[] = {"Throttle", "Reverse",  "Brake",     "SteerLeft", "SteerRight",
                                        "Horn",     "Engine",   "Pause",     "Back",      "MenuUp",
                                        "MenuDown", "MenuLeft", "MenuRight", "MenuPress"};
static_assert(std::size(kAxisNames) == kPadAxes);
static_assert(std::size(kPadButtonNames) == kPadButtons);
static_assert(std::size(kActionNames) == kActions);

// Changes only A to Z, so the result does not depend on the locale.
std::string Lower(std::string_view name) {
  std::string n;
  for (char c : name)
    n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return n;
}

struct KeyNameEntry {
  KeyCode key;
  const char* name;
};
// Holds the keys whose names are longer than one character; letters and digits are worked out in
// KeyFromName and KeyName. Stored bindings use these names, so a changed name makes old entries
// unreadable.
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
// The index is a place in this frame's list, not a finger id. Places shift when an ended touch
// ahead is removed, so follow a finger across frames by its fingerId.
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range");
    return {};
  }
  return t[static_cast<size_t>(index)];
}
// Refers to the live list, which the next Apply changes; copy it to keep it beyond the frame.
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
// Counts mouse buttons as well as keys, but not pad buttons.
bool Input::anyKey() {
  auto& s = S();
  return std::find(s.held.begin(), s.held.end(), true) != s.held.end() ||
         std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}

// If several keys went down in this frame, the one with the lowest KeyCode is returned, whatever
// order they were fed in. Only the down flags are cleared: the keys still read as held, and their
// release is still reported.
KeyCode Input::TakeKeyDown() {
  auto& s = S();
  KeyCode first = KeyCode::kNone;
  for (size_t k = 1; k < s.down.size(); ++k)
    if (s.down[k]) {
      if (first == KeyCode::kNone) first = static_cast<KeyCode>(k);
      s.down[k] = false;
    }
  return first;
}

bool Input::TakePadButtonDown(PadButton b) {
  if (!PadButtonOk(b)) return false;
  // A reference into the table, so clearing it hides the press from later GetPadButtonDown and
  // GetActionDown calls in this frame; padHeld is untouched.
  bool& down = S().padDown[static_cast<size_t>(b)];
  bool was = down;
  down = false;
  return was;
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
  // mouseHeld shows only what has been applied, so the waiting events are walked in order and the
  // last one for button 0 decides. With a press still in the queue, mouseHeld[0] is false but the
  // result is true, and the move reaches touch 0 after its start.
  for (auto& b : s.batches)
    for (auto& e : b)
      if (e.kind == FedEvent::Kind::kMouseButton && e.id == 0) heldAfterQueue = e.down;
  if (heldAfterQueue) FeedTouch(0, p, TouchPhase::kMoved);
}
// Button and touch are queued as separate events and may be applied in different frames. Down,
// move and up before one frame give three batches: the button goes down and the touch begins in
// the first, the touch moves and the button is released in the second, and the touch ends in the
// third.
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

float Input::GetPadAxis(PadAxis a) {
  return AxisOk(a) ? S().padAxes[static_cast<size_t>(a)] : 0.0f;
}
bool Input::GetPadButton(PadButton b) {
  return PadButtonOk(b) && S().padHeld[static_cast<size_t>(b)];
}
bool Input::GetPadButtonDown(PadButton b) {
  return PadButtonOk(b) && S().padDown[static_cast<size_t>(b)];
}
bool Input::GetPadButtonUp(PadButton b) {
  return PadButtonOk(b) && S().padUp[static_cast<size_t>(b)];
}

PadButton Input::PadButtonOf(InputAction a) {
  switch (a) {
    case InputAction::kHorn:
      return PadButton::kX;
    case InputAction::kEngine:
      return PadButton::kY;
    case InputAction::kPause:
      return PadButton::kStart;
    case InputAction::kBack:
      return PadButton::kB;
    case InputAction::kMenuUp:
      return PadButton::kDpadUp;
    case InputAction::kMenuDown:
      return PadButton::kDpadDown;
    case InputAction::kMenuLeft:
      return PadButton::kDpadLeft;
    case InputAction::kMenuRight:
      return PadButton::kDpadRight;
    case InputAction::kMenuPress:
      return PadButton::kA;
    default:
      // kCount is not a valid button, and the pad getters answer false for it, so ActionBy can
      // pass it on without a special case.
      return PadButton::kCount;
  }
}

namespace {
// The pad's Back button is the back key as well as B.
template <class Read>
bool ActionBy(InputAction a, Read read, bool (*readPad)(PadButton)) {
  if (!ActionOk(a)) return false;
  auto& s = S();
  s.EnsureBindings();
  // Each key counts by itself: with the up arrow and W both on throttle, pressing W while the
  // arrow is held makes GetActionDown true again, and letting go of either one makes GetActionUp
  // true.
  for (KeyCode k : s.keys[static_cast<size_t>(a)])
    if (read(k)) return true;
  if (readPad(Input::PadButtonOf(a))) return true;
  return a == InputAction::kBack && readPad(PadButton::kBack);
}
}  // namespace

bool Input::GetAction(InputAction a) {
  return ActionBy(a, &Input::GetKey, &Input::GetPadButton);
}
bool Input::GetActionDown(InputAction a) {
  return ActionBy(a, &Input::GetKeyDown, &Input::GetPadButtonDown);
}
bool Input::GetActionUp(InputAction a) {
  return ActionBy(a, &Input::GetKeyUp, &Input::GetPadButtonUp);
}

std::vector<KeyCode> Input::KeysOf(InputAction a) {
  if (!ActionOk(a)) return {};
  auto& s = S();
  s.EnsureBindings();
  return s.keys[static_cast<size_t>(a)];
}

namespace {
// Saves the whole table, not just the changed action. From then on the stored keys stand over the
// setting for every action, also after ResetBindings.
void StoreBindings() {
  PlayerPrefs::SetString(kBindingsKey, S().Text());
  PlayerPrefs::Save();
}
}  // namespace

void Input::Bind(InputAction a, std::vector<KeyCode> keys) {
  if (!ActionOk(a)) return;
  auto& s = S();
  // Loading first matters: a load that came after the change would overwrite it with the defaults
  // and the stored table.
  s.EnsureBindings();
  std::vector<KeyCode> kept;
  // The first valid keys win: {kH, kH, kE, kJ} is kept as {kH, kE}. If nothing valid is passed,
  // the action is left with no keys.
  for (KeyCode k : keys)
    if (KeyIndexOk(k) && kept.size() < kMaxKeysPerAction &&
        std::find(kept.begin(), kept.end(), k) == kept.end())
      kept.push_back(k);
  s.keys[static_cast<size_t>(a)] = std::move(kept);
  StoreBindings();
}

void Input::ResetBindings() {
  auto& s = S();
  s.EnsureBindings();
  s.keys = s.defaults;
  StoreBindings();
}

std::string Input::BindingsText() {
  auto& s = S();
  s.EnsureBindings();
  return s.Text();
}

// Works on the current table, so actions the text does not name keep the keys they have now.
// Unlike Bind, it does not store the result.
void Input::ParseBindings(std::string_view text, std::string* problems) {
  auto& s = S();
  s.EnsureBindings();
  s.Parse(text, problems);
}

void Input::FeedPadAxis(PadAxis a, float value) {
  if (!AxisOk(a)) return;
  bool trigger = a == PadAxis::kLeftTrigger || a == PadAxis::kRightTrigger;
  // std::clamp would let a NaN through, since every comparison with it is false, so NaN is turned
  // into rest first. A trigger reading of -0.3 becomes 0, while a stick keeps it.
  float v = std::isnan(value) ? 0.0f : std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  S().Feed({FedEvent::Kind::kPadAxis, static_cast<int>(a), TouchPhase::kBegan, false, {v, 0, 0}});
}
void Input::FeedPadButton(PadButton b, bool down) {
  if (!PadButtonOk(b)) return;
  S().Feed({FedEvent::Kind::kPadButton, static_cast<int>(b), TouchPhase::kBegan, down, {}});
}
// Sends a release for every button without looking at padHeld, so a press that is still waiting in
// the queue is covered too. Apply ignores the release of a button that is not held.
void Input::FeedPadReleased() {
  for (size_t a = 0; a < kPadAxes; ++a)
    FeedPadAxis(static_cast<PadAxis>(a), 0);
  for (size_t b = 0; b < kPadButtons; ++b)
    FeedPadButton(static_cast<PadButton>(b), false);
}

PadAxis Input::PadAxisFromName(std::string_view name) {
  std::string n = Lower(name);
  for (size_t i = 0; i < kPadAxes; ++i)
    if (n == kAxisNames[i]) return static_cast<PadAxis>(i);
  return PadAxis::kCount;
}
PadButton Input::PadButtonFromName(std::string_view name) {
  std::string n = Lower(name);
  for (size_t i = 0; i < kPadButtons; ++i)
    if (n == kPadButtonNames[i]) return static_cast<PadButton>(i);
  return PadButton::kCount;
}
const char* Input::PadAxisName(PadAxis a) {
  return AxisOk(a) ? kAxisNames[static_cast<size_t>(a)] : "none";
}
const char* Input::PadButtonName(PadButton b) {
  return PadButtonOk(b) ? kPadButtonNames[static_cast<size_t>(b)] : "none";
}
// Compares case exactly, unlike the key and pad lookups: "Throttle" is found, "throttle" is not.
InputAction Input::ActionFromName(std::string_view name) {
  for (size_t i = 0; i < kActions; ++i)
    if (name == kActionNames[i]) return static_cast<InputAction>(i);
  return InputAction::kCount;
}
const char* Input::ActionName(InputAction a) {
  return ActionOk(a) ? kActionNames[static_cast<size_t>(a)] : "none";
}

KeyCode Input::KeyFromName(std::string_view name) {
  std::string n = Lower(name);
  // Accepted as input only: KeyName gives "return" and "escape" for these keys, so stored text
  // never contains "enter" or "back".
  if (n == "enter") return KeyCode::kReturn;
  if (n == "back") return KeyCode::kEscape;
  for (auto& e : kKeyNames)
    if (n == e.name) return e.key;
  // Relies on kA to kZ being in a row in KeyCode, as the digit case below does on kAlpha0 to
  // kAlpha9. For "w" the offset is 22, and kA + 22 is kW.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kA) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kAlpha0) + (n[0] - '0'));
  return KeyCode::kNone;
}

// Returns string literals, so the pointer stays valid and nobody has to free it. A named key
// passed back to KeyFromName gives the same key, which the stored bindings depend on.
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

// Runs the same Decode as a replay but drops the events, so a recording can be tested up front
// without touching the input state.
bool Input::CheckRecordedBatch(const json::Value& batch, std::string& why) {
  std::vector<FedEvent> events;
  return Decode(batch, events, why);
}

void Input::ApplyFrameEvents() {
  S().Apply();
}

}  // namespace engine
