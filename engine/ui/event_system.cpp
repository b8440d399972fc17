/*
 * Turns the frame's touches, queued script clicks and menu actions into calls on selectables, and
 * answers what lies under a screen point. One UiSystem on the engine holds the shared state: the
 * presses by finger, the click queue, the focus, the navigation claims and the key taker. Scripted
 * clicks, shortcuts and the focus all ask CheckClick whether a click may land, while pointer
 * clicks go by SelectableAt at press and release. Both rest on RaycastAll, which reverses the
 * draw-order walk that BuildDrawList also uses. The script commands at the end queue a click,
 * advance the run and then read its result.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <unordered_map>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_internal.h"

namespace engine {

using ui_detail::Affine;
using ui_detail::WalkItem;

namespace {
// Climbs from `go` towards the root, so the cost is the depth of `go` and not the size of the tree
// below `ancestor`.
bool IsSelfOrDescendant(const GameObject* go, const GameObject* ancestor) {
  for (const Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// The first active, enabled selectable on `go` or above it: where a hit's events go.
Selectable* Bubble(const GameObject* go) {
  // A disabled selectable does not stop the climb: a hit on its graphic goes on to an enabled one
  // further up.
  for (const Transform* t = go->transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Looks on the object itself and not on its parents, and ignores whether the widget is enabled;
// callers that need that go through CheckClick. A Button wins over a Toggle on the same object.
Selectable* ClickableOn(const GameObject* go) {
  if (auto* b = go->GetComponent<Button>()) return b;
  return go->GetComponent<Toggle>();
}

// Called before the click handler runs, so the trace shows the click ahead of whatever it causes,
// and the path is read while the object still exists.
void RecordClick(const std::string& path, ClickResult r, const char* via) {
  Engine::Current()->trace().Record("click", {{"path", path}, {"result", ClickResultName(r)}, {"via", via}});
}
}  // namespace

// Delivers pointer events and scripted clicks in the frame's input slot.
class UiSystem : public EngineSystem {
 public:
  void OnInput() override {
    // Must come before the touches are read, or the loop below would see the state from before
    // this frame's events.
    Input::ApplyFrameEvents();
    // A copy, so handlers that run inside the loop cannot disturb the list being walked.
    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches)
      HandleTouch(t);
    // The queue is moved out first: a click handler may queue another click, which then waits for
    // the next input slot instead of growing the vector under this loop.
    auto queued = std::move(queued_);
    queued_.clear();
    for (const std::string& path : queued)
      DeliverQueued(path);
    // The frame test keeps the press that asked for a key from being taken as the answer: a taker
    // set in frame 10 first looks at keys in frame 11.
    if (keyTaker && Engine::Current()->clock().frame != keyTakerFrame) {
      KeyCode k = Input::TakeKeyDown();
      // A pad cannot give a key: its B gives up, as Escape does. Both are taken, so neither
      // is also a back key.
      const bool b = Input::TakePadButtonDown(PadButton::kB);
      const bool back = Input::TakePadButtonDown(PadButton::kBack);
      const bool padGivesUp = b || back;
      if (k == KeyCode::kNone && padGivesUp) k = KeyCode::kEscape;
      if (k != KeyCode::kNone) {
        // Moved out and cleared before the call, so the taker may itself call TakeNextKey without
        // its new request being wiped afterwards.
        auto taker = std::move(keyTaker);
        keyTaker = nullptr;
        taker(k);
      }
      // Returns even when no key came, so the arrows do not move the focus while a key is awaited.
      return;
    }
    Navigate();
  }

  void Queue(std::string path) {
    queued_.push_back(std::move(path));
    // Clears the old result so that a reader cannot mistake it for the outcome of the click just
    // queued.
    lastResult.reset();
  }
  std::optional<ClickResult> lastResult;

  Handle<Selectable> focus;
  // Who keeps the arrows from the menus now (UiNavigation::SuspendNavigation).
  std::set<const void*> claims;
  // Takes the next key pressed after keyTakerFrame (UiNavigation::TakeNextKey).
  std::function<void(KeyCode)> keyTaker;
  uint64_t keyTakerFrame = 0;
  // The frame each action last clicked a shortcut in: one button per press.
  std::array<uint64_t, static_cast<size_t>(InputAction::kCount)> shortcutFrame;
  // UINT64_MAX stands for "not clicked yet"; zeroes would make a shortcut pressed in frame 0 look
  // already used.
  UiSystem() { shortcutFrame.fill(UINT64_MAX); }

  // The centre of a widget on screen.
  static Vector2 Centre(const GameObject* go) {
    Canvas* root = nullptr;
    ui_detail::Frame f = ui_detail::FrameOf(go, &root);
    return f.toCanvas.Apply(f.local.center()) * (root ? root->scaleFactor() : 1.0f);
  }

  static float ScreenArea(const GameObject* go) {
    Canvas* root = nullptr;
    ui_detail::Frame f = ui_detail::FrameOf(go, &root);
    float k = root ? root->scaleFactor() : 1.0f;
    // The determinant gives the area change from scale and rotation, and k counts twice because it
    // scales both sides. A 100x50 widget at local scale 2 (determinant 4) with k = 0.5 covers 4 *
    // 5000 * 0.25 = 5000 square pixels.
    return std::fabs(f.toCanvas.det()) * f.local.width * f.local.height * k * k;
  }

  // Every button and toggle a click would land on now.
  static std::vector<Selectable*> Reachable() {
    // Filled in draw order, which Navigate relies on to settle ties. CheckClick does its own
    // raycast walk for each enabled candidate, so this is costly and is called after a menu action
    // has been seen.
    std::vector<Selectable*> out;
    ui_detail::WalkDrawOrder([&](const WalkItem& w) {
      if (Selectable* s = ClickableOn(w.object);
          s && EventSystem::CheckClick(w.object) == ClickResult::kClicked)
        out.push_back(s);
    });
    return out;
  }

  void ClickShortcut(ActionShortcut& shortcut) {
    auto a = static_cast<size_t>(shortcut.action);
    // The range check comes first because the action is used as an index into shortcutFrame.
    if (a >= shortcutFrame.size() || !Input::GetActionDown(shortcut.action)) return;
    uint64_t frame = Engine::Current()->clock().frame;
    if (shortcutFrame[a] == frame) return;
    GameObject* go = shortcut.gameObject();
    // A refused button leaves the frame unmarked, so another shortcut on the same action can still
    // take this press.
    if (EventSystem::CheckClick(go) != ClickResult::kClicked) return;
    // Marked before the click, so a handler that leads to another shortcut's Update in this frame
    // cannot spend the same press twice.
    shortcutFrame[a] = frame;
    RecordClick(ObjectPath(go), ClickResult::kClicked, "shortcut");
    ClickableOn(go)->OnPointerClick();
  }

 private:
  void Navigate() {
    if (!claims.empty()) return;
    Vector2 dir;
    // The later tests overwrite the earlier ones, so up and left pressed together move left; a
    // step is never diagonal.
    if (Input::GetActionDown(InputAction::kMenuUp)) dir = {0, 1};
    if (Input::GetActionDown(InputAction::kMenuDown)) dir = {0, -1};
    if (Input::GetActionDown(InputAction::kMenuLeft)) dir = {-1, 0};
    if (Input::GetActionDown(InputAction::kMenuRight)) dir = {1, 0};
    bool press = Input::GetActionDown(InputAction::kMenuPress);
    bool move = dir.x != 0 || dir.y != 0;
    if (!move && !press) return;
    std::vector<Selectable*> reachable = Reachable();
    Selectable* current = focus.get();
    // A focused widget that has since been hidden, covered or disabled counts as no focus, and the
    // press below shows a new one instead of clicking it.
    if (current && std::find(reachable.begin(), reachable.end(), current) == reachable.end())
      current = nullptr;
    if (!current) {
      // The first move or press shows where the focus is, on the screen's main button (the
      // largest; the first drawn of equals), without pressing anything.
      float best = 0;
      for (Selectable* s : reachable) {
        float area = ScreenArea(s->gameObject());
        // The 1% margin keeps rounding from deciding between equal buttons: with a best of 10000 a
        // later one needs more than 10100 to replace it.
        if (!current || area > best * 1.01f) {
          current = s;
          best = area;
        }
      }
      focus = current;
      return;
    }
    if (press) {
      RecordClick(ObjectPath(current->gameObject()), ClickResult::kClicked, "focus");
      current->OnPointerClick();
      return;
    }
    // The nearest widget that way, favouring those straight ahead over those to the side.
    Vector2 from = Centre(current->gameObject());
    Selectable* next = nullptr;
    float best = 0;
    for (Selectable* s : reachable) {
      if (s == current) continue;
      Vector2 d = Centre(s->gameObject()) - from;
      float along = d.x * dir.x + d.y * dir.y;
      // Skips widgets behind, level with or less than one pixel ahead of the current one in the
      // chosen direction.
      if (along < 1) continue;
      // The distance off the line of travel, counted double in the score. Moving right, a widget
      // at offset (100, 30) scores 100 + 2 * 30 = 160 and loses to one at (150, 0), which scores
      // 150.
      float side = std::fabs(d.x * dir.y - d.y * dir.x);
      float score = along + 2 * side;
      if (!next || score < best) {
        next = s;
        best = score;
      }
    }
    if (next) focus = next;
  }

  void HandleTouch(const Touch& t) {
    switch (t.phase) {
      case TouchPhase::kBegan: {
        focus = nullptr;  // the pointer took over
        Selectable* s = EventSystem::SelectableAt(t.position);
        // Stored even when null or not interactable, so the release can be matched to where the
        // touch began; the handle covers a widget destroyed in between.
        presses_[t.fingerId] = s;
        if (s && s->IsInteractable()) {
          s->pressed_ = true;
          s->OnPointerDown(t.position);
        }
        break;
      }
      case TouchPhase::kMoved: {
        auto it = presses_.find(t.fingerId);
        if (it == presses_.end()) break;
        // No hit test here: a drag keeps going to the pressed widget after the finger has left its
        // rectangle.
        if (Selectable* s = it->second.get(); s && s->pressed_ && s->IsInteractable()) s->OnDrag(t.position);
        break;
      }
      case TouchPhase::kStationary:
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCanceled: {
        auto it = presses_.find(t.fingerId);
        if (it == presses_.end()) break;
        Selectable* s = it->second.get();
        // Erased before the early exits and the click, so the finger's next touch starts without a
        // leftover press.
        presses_.erase(it);
        if (!s) break;
        s->pressed_ = false;
        // A cancelled touch or a release over something else ends the press without a click or a
        // trace record.
        if (t.phase == TouchPhase::kCanceled || EventSystem::SelectableAt(t.position) != s) break;
        // Judged at release, so a widget switched off while held is recorded as not-interactable
        // and not clicked.
        bool ok = s->IsInteractable();
        RecordClick(ObjectPath(s->gameObject()), ok ? ClickResult::kClicked : ClickResult::kNotInteractable,
                    "pointer");
        if (ok) s->OnPointerClick();
        break;
      }
    }
  }

  void DeliverQueued(const std::string& path) {
    // Looked up at delivery, so the path may name an object created after the click was queued. A
    // failed lookup gives null, which CheckClick reports as missing.
    GameObject* go = GameObject::FindIncludingInactive(path);
    ClickResult r = EventSystem::CheckClick(go);
    lastResult = r;
    RecordClick(path, r, "script");
    // ClickableOn cannot be null here, since CheckClick answers kClicked only after finding a
    // button or toggle.
    if (r == ClickResult::kClicked) ClickableOn(go)->OnPointerClick();
  }

  std::unordered_map<int, Handle<Selectable>> presses_;
  std::vector<std::string> queued_;
};

namespace ui_detail {
void EnsureUiSystem() {
  Engine::Current()->System<UiSystem>();
}
}  // namespace ui_detail

Selectable* UiNavigation::focused() {
  auto& ui = Engine::Current()->System<UiSystem>();
  Selectable* s = ui.focus.get();
  // The stored focus is checked but not cleared, so a widget covered for a while is focused again
  // once it is reachable, unless something else took the focus.
  if (!s || EventSystem::CheckClick(s->gameObject()) != ClickResult::kClicked) return nullptr;
  return s;
}

bool UiNavigation::FocusOutline(Vector2 corners[4]) {
  // On a false return the corners are left unwritten.
  if (suspended()) return false;
  Selectable* s = focused();
  if (!s) return false;
  Canvas* root = nullptr;
  ui_detail::Frame f = ui_detail::FrameOf(s->gameObject(), &root);
  float k = root ? root->scaleFactor() : 1.0f;
  const Rect& r = f.local;
  corners[0] = f.toCanvas.Apply({r.x, r.y}) * k;
  corners[1] = f.toCanvas.Apply({r.x, r.y + r.height}) * k;
  corners[2] = f.toCanvas.Apply({r.x + r.width, r.y + r.height}) * k;
  corners[3] = f.toCanvas.Apply({r.x + r.width, r.y}) * k;
  return true;
}

void UiNavigation::Focus(Selectable* widget) {
  // Taken without a check; focused() and Navigate judge later whether the widget can be clicked.
  Engine::Current()->System<UiSystem>().focus = widget;
}

void UiNavigation::SuspendNavigation(const void* owner, bool suspend) {
  if (!Engine::Current()) return;
  // A set of owners, not a counter: claiming twice needs one release, and navigation resumes when
  // the last owner has let go.
  auto& claims = Engine::Current()->System<UiSystem>().claims;
  if (suspend)
    claims.insert(owner);
  else
    claims.erase(owner);
}

bool UiNavigation::suspended() {
  auto& ui = Engine::Current()->System<UiSystem>();
  // A waiting key taker counts as well, because OnInput then returns before it reaches Navigate.
  return !ui.claims.empty() || ui.keyTaker;
}

void UiNavigation::TakeNextKey(std::function<void(KeyCode)> taker) {
  if (!Engine::Current()) return;
  auto& ui = Engine::Current()->System<UiSystem>();
  // Replaces a taker that is still waiting, without calling it; an empty function cancels the
  // wait.
  ui.keyTaker = std::move(taker);
  ui.keyTakerFrame = Engine::Current()->clock().frame;
}

void ActionShortcut::Update() {
  Engine::Current()->System<UiSystem>().ClickShortcut(*this);
}

const char* ClickResultName(ClickResult r) {
  switch (r) {
    case ClickResult::kClicked:
      return "clicked";
    case ClickResult::kHidden:
      return "hidden";
    case ClickResult::kNotInteractable:
      return "not-interactable";
    case ClickResult::kBlocked:
      return "blocked";
    case ClickResult::kMissing:
      return "missing";
  }
  return "missing";
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 px) {
  std::vector<Graphic*> hits;
  ui_detail::WalkDrawOrder([&](const WalkItem& w) {
    if (!w.groups.blocksRaycasts) return;
    bool inverted = false;
    Affine inv;
    for (Graphic* g : w.object->GetComponents<Graphic>()) {
      if (!g->enabled() || !g->raycastTarget()) continue;
      if (!inverted) {
        // A transform with no inverse, such as a scale of zero, has flattened the element, so it
        // cannot be hit.
        if (!w.frame.toCanvas.Invert(inv)) return;
        inverted = true;
      }
      // The point goes from pixels to canvas units to the element's own space, where a turned
      // rectangle is upright again. At a scale factor of 2, pixel (400, 200) is canvas point (200,
      // 100) before the inverse is applied.
      if (w.frame.local.Contains(inv.Apply(px * (1.0f / w.canvas->scaleFactor())))) hits.push_back(g);
    }
  });
  // The walk runs back to front, while callers expect the top-most hit first.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Selectable* EventSystem::SelectableAt(Vector2 px) {
  auto hits = RaycastAll(px);
  // Only the top hit counts: if no selectable is on it or above it in the hierarchy, the click is
  // swallowed and does not fall through to the next hit.
  return hits.empty() ? nullptr : Bubble(hits.front()->gameObject());
}

bool EventSystem::IsPointerOverGameObject() {
  const auto& touches = Input::touches();
  return !touches.empty() && !RaycastAll(touches.front().position).empty();
}

ClickResult EventSystem::CheckClick(const GameObject* go, const GameObject** blocker) {
  // The first failing test names the result, so the order matters: a hidden button that is also
  // not interactable is reported as hidden.
  if (!go) return ClickResult::kMissing;
  Selectable* s = ClickableOn(go);
  if (!s) return ClickResult::kMissing;
  if (!go->activeInHierarchy() || !s->enabled()) return ClickResult::kHidden;
  Canvas* root = nullptr;
  ui_detail::Frame f = ui_detail::FrameOf(go, &root);
  if (!root || !root->enabled()) return ClickResult::kHidden;
  Affine inv;
  if (f.local.width <= 0 || f.local.height <= 0 || !f.toCanvas.Invert(inv)) return ClickResult::kHidden;
  GroupState groups = ResolveCanvasGroups(go);
  // A group that lets rays through is refused here because RaycastAll skips its graphics, and the
  // widget would otherwise seem to be covered by what lies beneath it.
  if (!s->interactable() || !groups.interactable || !groups.blocksRaycasts)
    return ClickResult::kNotInteractable;
  Vector2 centre = f.toCanvas.Apply(f.local.center()) * root->scaleFactor();
  // The body returns on its first pass, so just the top-most hit at the centre is judged; a widget
  // covered elsewhere but free at its centre still passes.
  for (Graphic* g : RaycastAll(centre)) {
    // Descendants count as the widget itself, so a label drawn over its button does not block it.
    if (IsSelfOrDescendant(g->gameObject(), go)) return ClickResult::kClicked;
    if (blocker) *blocker = g->gameObject();
    return ClickResult::kBlocked;
  }
  return ClickResult::kClicked;
}

void EventSystem::QueueClick(std::string path) {
  Engine::Current()->System<UiSystem>().Queue(std::move(path));
}

std::optional<ClickResult> EventSystem::lastQueuedClickResult() {
  return Engine::Current()->System<UiSystem>().lastResult;
}

std::vector<UiDrawItem> EventSystem::BuildDrawList() {
  std::vector<UiDrawItem> out;
  ui_detail::WalkDrawOrder([&](const WalkItem& w) {
    for (Graphic* g : w.object->GetComponents<Graphic>()) {
      // Raycast settings play no part here: a graphic that lets clicks through is still drawn.
      if (!g->enabled()) continue;
      float s = w.canvas->scaleFactor();
      const Rect& r = w.frame.local;
      UiDrawItem item;
      item.graphic = g;
      item.corners[0] = w.frame.toCanvas.Apply({r.x, r.y}) * s;
      item.corners[1] = w.frame.toCanvas.Apply({r.x, r.y + r.height}) * s;
      item.corners[2] = w.frame.toCanvas.Apply({r.x + r.width, r.y + r.height}) * s;
      item.corners[3] = w.frame.toCanvas.Apply({r.x + r.width, r.y}) * s;
      item.color = g->drawColor();
      item.sortingOrder = w.canvas->sortingOrder();
      out.push_back(item);
    }
  });
  return out;
}

std::string ObjectPath(const GameObject* object) {
  std::string path;
  // Builds the path from the leaf up: "Leaf", then "Child/Leaf", then "Root/Child/Leaf". A null
  // object gives an empty string.
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// ---- script commands ----------------------------------------------------------------

namespace {
// Why a scripted click did not land, in a tester's words.
const char* MissReason(ClickResult r) {
  switch (r) {
    case ClickResult::kClicked:
      return "";
    case ClickResult::kHidden:
      return "hidden: the object is inactive, disabled or not on an enabled canvas";
    case ClickResult::kNotInteractable:
      return "not-interactable: the button or a canvas group above it refuses clicks";
    case ClickResult::kBlocked:
      return "blocked: something drawn above covers its centre";
    case ClickResult::kMissing:
      return "missing: no button or toggle at that path";
  }
  return "";
}

// `click PATH` is a test step: a click a player could not have made fails the run.
// `click? PATH` is for the rare step that may legitimately miss (a panel that may or may
// not be up); the trace records its result either way.
std::string ScriptClick(ScriptContext& ctx, const std::vector<std::string>& a, bool mayMiss) {
  if (a.size() != 1) return mayMiss ? "usage: click? PATH" : "usage: click PATH";
  EventSystem::QueueClick(a[0]);
  // The queued click is judged in a frame's input slot, so the run has to advance between queueing
  // it and reading the result.
  ctx.Advance(0);
  std::optional<ClickResult> r = EventSystem::lastQueuedClickResult();
  // No result: the run reached its end before the click's frame, which is no miss.
  if (mayMiss || !r || *r == ClickResult::kClicked) return std::string();
  std::string reason = std::string("the click did not land: ") + MissReason(*r);
  // Name what covers it, so the tester knows which panel is in the way.
  const GameObject* blocker = nullptr;
  // The stored result does not say what was in the way, so the check is repeated. The scene may
  // have changed since the click was judged, hence the blocker is named only if the click is still
  // blocked.
  if (*r == ClickResult::kBlocked &&
      EventSystem::CheckClick(GameObject::FindIncludingInactive(a[0]), &blocker) == ClickResult::kBlocked &&
      blocker)
    reason += " (" + ObjectPath(blocker) + ")";
  return reason;
}

const ScriptCommandRegistration kClick("click", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  return ScriptClick(ctx, a, false);
});
const ScriptCommandRegistration kClickMayMiss("click?",
                                              [](ScriptContext& ctx, const std::vector<std::string>& a) {
                                                return ScriptClick(ctx, a, true);
                                              });

const ScriptExpectRegistration kExpectText("text", [](ScriptContext&, const std::vector<std::string>& a) {
  if (a.size() < 2) return std::string("usage: expect text PATH TEXT");
  // The words after the path are joined with single spaces, so PATH Play now looks for "Play now".
  std::string want = a[1];
  for (size_t i = 2; i < a.size(); ++i)
    want += " " + a[i];
  GameObject* go = GameObject::FindIncludingInactive(a[0]);
  if (!go) return "no object at \"" + a[0] + "\"";
  // The object's own text comes first, then one below it, so a button's path is enough to check
  // its label.
  const Text* text = go->GetComponent<Text>();
  if (!text) text = go->GetComponentInChildren<Text>(true);
  if (!text) return "\"" + a[0] + "\" has no text";
  // The match is exact, case included; an empty string means the expectation held, and other
  // returns are the message to show.
  if (text->text() == want) return std::string();
  return "\"" + a[0] + "\" shows \"" + text->text() + "\", not \"" + want + "\"";
});
}  // namespace

}  // namespace engine
