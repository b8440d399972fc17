/*
 * Drives game objects through their life and advances the game one frame at a time. Frame moves
 * the clocks, then calls systems, component hooks, routines and delayed calls in a fixed order.
 * Game code run by those hooks mostly leaves marks and queue entries (destroyed flags, dead
 * routines, pending loads), which later steps of the frame turn into real frees and scene changes,
 * so that the lists being walked stay valid. Raw pointers are held in many of these lists, so
 * whatever frees an object or component must first take it out of them or leave a life token that
 * tells it is gone.
 */
#include "engine/engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_set>

#include "engine/log.h"
#include "engine/routine_chain.h"
#include "engine/settings.h"
#include "engine/trace.h"

namespace engine {

namespace {
// Float frame deltas add up to a hair under round numbers; waits should not slip a frame for it.
constexpr double kTimeEpsilon = 1e-5;
// At the default clock settings a frame adds at most 1/3 s, about 17 steps of 0.02 s, so the limit
// matters only with a larger time scale or a smaller step.
constexpr int kMaxFixedStepsPerFrame = 20;

// The map is built on the first call, so registrations made during static initialisation find it
// ready whatever the order of the source files. The transparent comparator lets find take a
// string_view without building a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneRegistry() {
  static std::map<std::string, SceneBuilder, std::less<>> registry;
  return registry;
}
}  // namespace

// `due` is in game time, and a `rate` of zero or less means a single call. The function is shared
// so that RunInvokes can hold it while the vector of invocations grows.
struct Engine::Invocation {
  Component* owner;
  std::shared_ptr<LifeToken> token;
  std::string name;
  double due;
  double rate;
  std::shared_ptr<std::function<void()>> fn;
  bool cancelled = false;
};

struct Engine::DelayedDestroy {
  GameObject* object;
  Component* component;
  std::shared_ptr<LifeToken> token;
  double due;
};

// The new engine becomes the thread's current one and remembers the one before, which the
// destructor puts back. Engines that overlap on a thread must therefore be destroyed in reverse
// order of creation.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), trace_(std::make_unique<Trace>()), settings_(std::make_unique<Settings>()) {
  previous_ = tCurrent_;
  tCurrent_ = this;
  ddol_ = std::make_unique<Scene>("DontDestroyOnLoad");
  activeOwned_ = std::make_unique<Scene>("");
  active_ = activeOwned_.get();
}

// Makes itself current first, so hooks that use the static facades during teardown reach this
// engine and not an outer one.
Engine::~Engine() {
  tCurrent_ = this;
  // Objects go first (their OnDestroy may still talk to systems), then routines, then systems.
  std::vector<GameObject*> roots = active_->roots_;
  for (GameObject* r : ddol_->roots_)
    roots.push_back(r);
  for (GameObject* r : roots)
    if (objects_.count(r)) DestroyNow(r);
  RunDestruction();
  FreeChains(true);
  invokes_.clear();
  // Systems go in reverse order of creation. One that asked for another in its constructor was
  // added after it, and so is destroyed while the other still exists. The slots are cleared first
  // so that no lookup returns a freed system.
  while (!systemOrder_.empty()) {
    systemSlots_.clear();
    systemOrder_.pop_back();
  }
  trace_->Flush();
  tCurrent_ = previous_;
}

// Numbers are shared by all engines in the process, which may run on different threads, hence the
// atomic. Only uniqueness matters, so relaxed order is enough. An engine that lacks some system
// has a null or missing slot for it.
size_t Engine::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
#ifdef NDEBUG
std::atomic<bool> gThreadChecksFatal{false};
#else
std::atomic<bool> gThreadChecksFatal{true};
#endif

void ThreadContractFailure(std::string_view call) {
  std::string message = std::string(call) +
                        " was called from a thread that runs no engine: game state is main-thread only; "
                        "hand the work to the main thread with ThreadDispatcher::Enqueue";
  if (gThreadChecksFatal.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "fuelrun: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
  }
  Log::Error(message);
}
}  // namespace

Engine* Engine::ContractFailure(const char* call) {
  ThreadContractFailure(call);
  return nullptr;
}

void Engine::SetThreadChecksFatal(bool fatal) {
  gThreadChecksFatal.store(fatal, std::memory_order_relaxed);
}
bool Engine::threadChecksFatal() {
  return gThreadChecksFatal.load(std::memory_order_relaxed);
}

// Compares with this engine rather than with null, so it also fails on a thread where another
// engine is current, for example inside that engine's Frame.
bool Engine::OnOwnThread(const char* call) const {
  if (tCurrent_ == this) return true;
  ThreadContractFailure(call);
  return false;
}

std::vector<Scene*> Engine::loadedScenes() const {
  return {active_, ddol_.get()};
}

// Stopped and finished chains stay in the list until FreeChains runs, so they have to be left out
// of the count.
size_t Engine::pendingRoutineCount() const {
  size_t n = 0;
  for (auto& c : chains_)
    if (c->alive && !c->finished) ++n;
  return n;
}

// ---- objects and lifecycle ----------------------------------------------------------

void Engine::RegisterObject(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  objects_.emplace(raw, std::move(object));
}

// slot_ is both the index in behaviours_ and the sort key of the walk lists. While a scene or
// object is being built, waking is put off to EndBuild.
void Engine::OnComponentAttached(Component* c) {
  c->slot_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(c);
  if (buildDepth_ > 0) {
    c->pendingWake_ = true;
    builtComponents_.push_back(c);
  } else {
    Reconcile(c);
  }
}

// Brings a component's hooks in line with its flags; calling it again without a change does
// nothing. Each flag is set before its hook runs, so a nested call from inside the hook does not
// run it twice. Awake needs only an active object, so a disabled component wakes too.
void Engine::Reconcile(Component* c) {
  if (c->pendingWake_ || c->destroyed_) return;
  GameObject* go = c->gameObject_;
  if (go->activeInHierarchy_ && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Worked out after Awake, which may have disabled or destroyed the component or switched its
  // object off.
  bool want = c->enabled_ && go->activeInHierarchy_ && !c->destroyed_;
  if (want && !c->enabledState_) {
    c->enabledState_ = true;
    c->OnEnable();
    // OnEnable may have disabled the component again, so enabledState_ is read once more before
    // Start is queued.
    if (!c->started_ && !c->startQueued_ && c->enabledState_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
    SyncWalks(c);
  } else if (!want && c->enabledState_) {
    c->enabledState_ = false;
    SyncWalks(c);
    c->OnDisable();
  }
}

// Computes which walks the component belongs in and touches only the lists that differ. With
// hooks_ 5 (update and late) and walks_ 1, the change is 4, so it joins list 2 alone. Call it
// after any change to enabledState_, started_ or hooks_.
void Engine::SyncWalks(Component* c) {
  uint8_t want = c->enabledState_ && c->started_ && c->slot_ >= 0 ? c->hooks_ : 0;
  uint8_t change = static_cast<uint8_t>(want ^ c->walks_);
  if (change == 0) return;
  c->walks_ = want;
  for (int i = 0; i < 3; ++i) {
    if (!(change & (1 << i))) continue;
    if (want & (1 << i))
      JoinWalk(i, c);
    else
      LeaveWalk(i, c);
  }
}

// The bit is cleared in hooks_, not just in walks_; otherwise the next SyncWalks would put the
// component back in the list.
void Engine::DropHook(Component* c, WalkHook hook) {
  c->hooks_ = static_cast<uint8_t>(c->hooks_ & ~hook);
  SyncWalks(c);
}

namespace {
auto SlotOrder = [](const auto& entry, int slot) { return entry.slot < slot; };
}

// Keeps the list sorted by slot, which gives attachment order and lets LeaveWalk find an entry by
// binary search.
void Engine::JoinWalk(int list, Component* c) {
  WalkList& l = walks_[list];
  auto it = std::lower_bound(l.entries.begin(), l.entries.end(), c->slot_, SlotOrder);
  if (it != l.entries.end() && it->slot == c->slot_) {  // its own hole from this walk
    it->c = c;
    --l.holes;
    return;
  }
  size_t pos = static_cast<size_t>(it - l.entries.begin());
  l.entries.insert(it, {c->slot_, c});
  // An insertion at or before the cursor moves the visited entry up by one. With the cursor at 3
  // and an insertion at 1, that entry is now at 4; without the correction the walk would visit it
  // twice.
  if (walking_ == &l && pos <= cursor_) ++cursor_;
}

void Engine::LeaveWalk(int list, Component* c) {
  WalkList& l = walks_[list];
  auto it = std::lower_bound(l.entries.begin(), l.entries.end(), c->slot_, SlotOrder);
  if (it == l.entries.end() || it->c != c) return;
  // Erasing during the walk would shift the entries after it and make the cursor skip one, so a
  // hole is left for Walk to sweep.
  if (walking_ == &l) {
    it->c = nullptr;
    ++l.holes;
  } else {
    l.entries.erase(it);
  }
}

void Engine::BeginBuild() {
  ++buildDepth_;
}

// Only the outermost EndBuild wakes components, in attachment order. The list is moved out first,
// so what Awake attaches does not disturb the loop.
void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  auto built = std::move(builtComponents_);
  builtComponents_.clear();
  // The marks are cleared on all components before the first one wakes, so an Awake that activates
  // another built object can wake that one at once.
  for (Component* c : built)
    c->pendingWake_ = false;
  for (Component* c : built)
    Reconcile(c);
}

// The flag is set now and the memory freed in RunDestruction, so pointers stay usable for the rest
// of the frame. The flag also keeps an object from being queued twice. A delay counts game time
// and leaves the object unmarked until it is due.
void Engine::MarkDestroy(GameObject* object, double delay) {
  if (object->destroyed_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({object, nullptr, object->lifeToken(), clock_.time + delay});
    return;
  }
  object->destroyed_ = true;
  destroyQueue_.emplace_back(object, object->lifeToken());
}

void Engine::MarkDestroy(Component* component, double delay) {
  if (component->destroyed_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({nullptr, component, component->lifeToken(), clock_.time + delay});
    return;
  }
  component->destroyed_ = true;
  destroyComponentQueue_.emplace_back(component, component->lifeToken());
}

// Objects move as whole trees: the call climbs to the root and takes everything below it along.
// The early return keeps a root from being listed twice.
void Engine::MoveToDontDestroy(GameObject* object) {
  GameObject* root = object;
  while (root->transform_.parent_)
    root = root->transform_.parent_->owner_;
  if (root->scene_ == ddol_.get()) return;
  if (root->scene_) std::erase(root->scene_->roots_, root);
  ddol_->roots_.push_back(root);
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    go->scene_ = ddol_.get();
    for (Transform* c : go->transform_.children_)
      stack.push_back(c->owner_);
  }
}

// Works in stages over the whole subtree: mark, disable, OnDestroy, tell the systems, then free. A
// hook in one object can therefore still reach the others, as nothing is freed before the last
// stage.
void Engine::DestroyNow(GameObject* object) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    subtree.push_back(go);
    // Pushed in reverse, so the stack pops the first child first, and parents and children are
    // visited in hierarchy order.
    for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend(); ++it)
      stack.push_back((*it)->owner_);
  }
  // Everything is marked before any hook runs, so that a hook cannot start routines on these
  // components or queue them for destruction again.
  for (GameObject* go : subtree) {
    go->destroyed_ = true;
    for (auto& c : go->components_)
      c->destroyed_ = true;
  }
  for (GameObject* go : subtree) {
    StopObjectRoutines(go);
    for (auto& c : go->components_)
      if (c->enabledState_) {
        c->enabledState_ = false;
        SyncWalks(c.get());
        c->OnDisable();
      }
  }
  // A component that never woke gets no OnDestroy.
  for (GameObject* go : subtree)
    for (auto& c : go->components_)
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
  for (GameObject* go : subtree)
    for (size_t i = 0; i < systemOrder_.size(); ++i)
      systemOrder_[i]->OnObjectDestroyed(go);

  // Both lists hold raw pointers without life tokens, so they must be purged before the components
  // are freed.
  std::erase_if(startQueue_, [](Component* c) { return c->destroyed_ && c->gameObject_->destroyed_; });
  std::erase_if(builtComponents_, [](Component* c) { return c->gameObject_->destroyed_; });
  if (Transform* p = object->transform_.parent_) {
    std::erase(p->children_, &object->transform_);
  } else if (object->scene_) {
    std::erase(object->scene_->roots_, object);
  }
  // Reverse order frees children before their parents. The slot in behaviours_ is set to null
  // rather than erased, because erasing would shift the slots of all later components.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    StopObjectRoutines(go);
    for (auto& c : go->components_) {
      StopRoutines(c.get());
      behaviours_[static_cast<size_t>(c->slot_)] = nullptr;
      SyncWalks(c.get());
      ++deadBehaviours_;
    }
    go->transform_.children_.clear();
    objects_.erase(go);
  }
}

// The single-component form of DestroyNow, with the same order of hooks. The last line frees `c`,
// so nothing may use it afterwards.
void Engine::DestroyComponentNow(Component* c) {
  c->destroyed_ = true;
  StopRoutines(c);
  if (c->enabledState_) {
    c->enabledState_ = false;
    SyncWalks(c);
    c->OnDisable();
  }
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  StopRoutines(c);
  std::erase(startQueue_, c);
  std::erase(builtComponents_, c);
  behaviours_[static_cast<size_t>(c->slot_)] = nullptr;
  SyncWalks(c);
  ++deadBehaviours_;
  auto& list = c->gameObject_->components_;
  std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

// Repeats until both queues stay empty, since OnDisable and OnDestroy may call Destroy themselves.
// If a parent and its child are both queued, destroying the parent first frees the child too; the
// token check then skips the child's entry.
void Engine::RunDestruction() {
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& [c, token] : comps)
      if (token->alive) DestroyComponentNow(c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& [go, token] : objs)
      if (token->alive) DestroyNow(go);
  }
  // Compacts only when it pays: 100 dead slots among 300 do it (400 > 300), 100 among 500 do not.
  // Order is kept, so renumbered walk entries remain sorted. The entries are read without a null
  // check, so this must run outside the walks, when they have no holes.
  if (deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i)
      behaviours_[i]->slot_ = static_cast<int>(i);
    deadBehaviours_ = 0;
    for (WalkList& l : walks_)
      for (WalkEntry& entry : l.entries)
        entry.slot = entry.c->slot_;
  }
}

// Entries not yet due go back in the list. A due one is only marked here, and is freed by
// RunDestruction later in the same frame.
void Engine::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  auto list = std::move(delayedDestroys_);
  delayedDestroys_.clear();
  for (auto& d : list) {
    if (!d.token->alive) continue;
    if (clock_.time + kTimeEpsilon >= d.due) {
      if (d.object)
        MarkDestroy(d.object, 0);
      else
        MarkDestroy(d.component, 0);
    } else {
      delayedDestroys_.push_back(d);
    }
  }
}

// The count is fixed at the start, so components attached by a hook are not notified, and indexing
// survives growth of the vector. Systems hear only of the pause, not of the resume.
void Engine::SendPause(bool paused) {
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Component* c = behaviours_[i]; c && c->enabledState_) c->OnApplicationPause(paused);
  if (paused) {
    for (size_t i = 0; i < systemOrder_.size(); ++i)
      systemOrder_[i]->OnSuspend();
    trace_->Flush();
  }
}
void Engine::SendFocus(bool focused) {
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Component* c = behaviours_[i]; c && c->enabledState_) c->OnApplicationFocus(focused);
}
// Asks for awoken_ rather than enabledState_, so disabled components that once woke are told as
// well.
void Engine::SendQuit() {
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Component* c = behaviours_[i]; c && c->awoken_) c->OnApplicationQuit();
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnSuspend();
  trace_->Flush();
}

// ---- routines -----------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  // Release hands over the coroutine frame, so a refused start must destroy it here. An accepted
  // routine runs at once up to its first wait, not at the next frame.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner->gameObject_->activeInHierarchy_ || owner->destroyed_) {
    Log::Warning("A routine cannot start on the inactive object \"" + owner->gameObject_->name() + "\"");
    h.destroy();
    return {};
  }
  auto chain = std::make_unique<RoutineChain>();
  chain->id = nextRoutineId_++;
  chain->owner = owner;
  chain->object = owner->gameObject_;
  chain->root = chain->leaf = h;
  h.promise().chain = chain.get();
  RoutineChain* raw = chain.get();
  // Listed before it runs, so the body can already stop itself. The list holds pointers, so `raw`
  // stays valid when the body starts more routines and the vector grows.
  chains_.push_back(std::move(chain));
  ResumeChain(raw);
  return {raw->id};
}

// Resumes the innermost routine and climbs as long as routines end. If the root awaits A and A
// awaits B, the end of B resumes A, and if A ends too the root goes on in the same call. A stop
// from inside ends the climb.
void Engine::ResumeChain(RoutineChain* c) {
  c->wait = {};
  c->leaf.resume();
  while (c->alive && c->leaf.done()) {
    if (c->leaf == c->root) {
      c->finished = true;
      break;
    }
    Routine::Handle parent = c->leaf.promise().parent;
    c->leaf = parent;
    parent.resume();
  }
}

// Only marks the chain: it may be the one running now, and its frame cannot be destroyed until it
// suspends. FreeChains does that later.
void Engine::StopRoutine(Component* owner, RoutineHandle handle) {
  for (auto& c : chains_)
    if (c->id == handle.id && c->owner == owner) c->alive = false;
}

void Engine::StopRoutines(Component* owner) {
  for (auto& c : chains_)
    if (c->owner == owner) c->alive = false;
}

void Engine::StopObjectRoutines(GameObject* object) {
  for (auto& c : chains_)
    if (c->object == object) c->alive = false;
}

// `slot` names the step of the frame that asks; kNone stands for the ordinary routines step. Waits
// of that step need a later frame than the one they began in, so a loop of waits advances at most
// once a frame.
bool Engine::Due(const RoutineChain& c, WaitKind slot) const {
  const WaitState& w = c.wait;
  bool later = clock_.frame > w.frame;
  switch (w.kind) {
    case WaitKind::kNone:
      return false;
    case WaitKind::kNextFrame:
      return slot == WaitKind::kNone && later;
    case WaitKind::kGameTime:
      // The epsilon lets a wait until 1.0 end at 0.999995 instead of one frame later.
      return slot == WaitKind::kNone && later && clock_.time + kTimeEpsilon >= w.until;
    case WaitKind::kRealTime:
      return slot == WaitKind::kNone && later && clock_.realtime + kTimeEpsilon >= w.until;
    case WaitKind::kUntil:
      return slot == WaitKind::kNone && later && w.predicate && w.predicate();
    case WaitKind::kEndOfFrame:
      // Has no later-frame test, so a wait begun in Update ends in the same frame.
      return slot == WaitKind::kEndOfFrame;
    case WaitKind::kFixedStep:
      return slot == WaitKind::kFixedStep && clock_.fixedSteps > c.fixedMark;
  }
  return false;
}

// Chains added during the pass lie beyond `n` and are left for a later one. Freeing waits until
// after the loop, which keeps the indexes valid.
void Engine::RunRoutines(WaitKind slot) {
  for (size_t i = 0, n = chains_.size(); i < n; ++i) {
    RoutineChain* c = chains_[i].get();
    if (!c->alive || c->finished || !Due(*c, slot)) continue;
    ResumeChain(c);
  }
  FreeChains(false);
}

// Dead chains leave the list before their frames are destroyed, because destructors of a routine's
// locals may start or stop routines and so use chains_. The flag turns a nested call into a no-op.
// Call it only while no routine is running: destroying a coroutine that is not suspended is
// undefined.
void Engine::FreeChains(bool all) {
  if (freeingChains_) return;
  std::vector<std::unique_ptr<RoutineChain>> dead;
  for (auto& c : chains_)
    if (all || !c->alive || c->finished) {
      c->alive = false;
      dead.push_back(std::move(c));
    }
  if (dead.empty()) return;
  std::erase(chains_, nullptr);
  freeingChains_ = true;
  // Destroying the root frame destroys the children it is awaiting with it.
  for (auto& c : dead)
    if (c->root) c->root.destroy();
  freeingChains_ = false;
}

// ---- delayed calls ------------------------------------------------------------------

void Engine::AddInvoke(Component* owner, std::string name, double delay, double rate,
                       std::function<void()> fn) {
  // A negative delay counts as zero. Added at time 10 with delay 2 and rate 0.5, the call is due
  // at 12, 12.5, 13 and so on.
  invokes_.push_back({owner, owner->lifeToken(), std::move(name), clock_.time + std::max(0.0, delay), rate,
                      std::make_shared<std::function<void()>>(std::move(fn))});
}

// Marks instead of erasing, since the function being run by RunInvokes may cancel itself or
// others.
void Engine::CancelInvoke(Component* owner, std::string_view name, bool all) {
  for (auto& inv : invokes_)
    if (inv.owner == owner && (all || inv.name == name)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view name, bool any) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.owner == owner && inv.token->alive && (any || inv.name == name)) return true;
  return false;
}

// Runs each due entry once per frame. Entries added by the calls wait for a later frame, and
// cancelled ones are erased after the loop.
void Engine::RunInvokes() {
  for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
    Invocation& inv = invokes_[i];
    if (inv.cancelled) continue;
    if (!inv.token->alive || inv.owner->destroyed_) {
      inv.cancelled = true;
      continue;
    }
    if (clock_.time + kTimeEpsilon < inv.due) continue;
    auto fn = inv.fn;
    // Adding to `due`, not to the current time, keeps lateness from piling up. Due at 1.0 with
    // rate 0.1 and called at 1.3, it is next due at 1.1, so it catches up by one call a frame. A
    // single call is marked before it runs, so IsInvoking no longer counts it.
    if (inv.rate > 0)
      inv.due += inv.rate;
    else
      inv.cancelled = true;
    (*fn)();  // may add invokes: `inv` is not used past this point
  }
  std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

// ---- scenes -------------------------------------------------------------------------

void Engine::RecordScene(const std::string& name, const char* how, const char* event) {
  trace_->Record("scene", {{"name", name}, {"how", how}, {"event", event}});
}

void Engine::RequestLoad(std::string_view name) {
  if (!SceneManager::Exists(name)) {
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: no scene of that name is registered");
    return;
  }
  pendingLoads_.push_back({std::string(name), nullptr});
}

// An unknown name yields an operation marked as failed, not null, so the caller can read its
// state.
std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  if (!SceneManager::Exists(name)) {
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: no scene of that name is registered");
    op->failed_ = true;
    return op;
  }
  pendingLoads_.push_back({std::string(name), op});
  RecordScene(op->scene_, "async", "load");
  return op;
}

void Engine::CancelLoad(std::string_view name) {
  for (auto& p : pendingLoads_)
    if (p.op && p.name == name) p.op->cancelled_ = true;
}

// An async load stays at 0.9 and is carried from frame to frame until allow_ is set. Several
// direct loads in a frame are applied in turn, and the last one stays.
void Engine::RunSceneChanges() {
  if (pendingLoads_.empty()) return;
  auto pending = std::move(pendingLoads_);
  pendingLoads_.clear();
  std::vector<PendingLoad> keep;
  for (auto& p : pending) {
    if (!p.op) {
      ApplySceneChange(p.name, "direct");
      continue;
    }
    if (p.op->cancelled_) continue;
    if (p.op->progress_ < 0.9f) p.op->progress_ = 0.9f;
    if (p.op->allow_) {
      ApplySceneChange(p.name, "async");
      p.op->progress_ = 1;
      p.op->done_ = true;
    } else {
      keep.push_back(std::move(p));
    }
  }
  // Loads requested while the new scene woke wait for the next frame's change point.
  for (auto& p : pendingLoads_)
    keep.push_back(std::move(p));
  pendingLoads_ = std::move(keep);
}

void Engine::ApplySceneChange(const std::string& name, const char* how, const SceneBuilder& prelude) {
  auto it = SceneRegistry().find(name);
  if (it == SceneRegistry().end()) return;
  // Copied because a hook or the builder may register the same name again and replace the function
  // being run.
  SceneBuilder builder = it->second;
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnSceneUnloading(active_);
  std::vector<GameObject*> roots = active_->roots_;
  for (GameObject* r : roots)
    if (objects_.count(r)) DestroyNow(r);
  // Clears what the hooks queued while the old Scene still exists; the next line frees it.
  RunDestruction();
  activeOwned_ = std::make_unique<Scene>(name);
  active_ = activeOwned_.get();
  RecordScene(name, how, std::string_view(how) == "direct" ? "load" : "activate");
  // building_ sends new root objects to this scene, and BeginBuild holds back Awake until prelude
  // and builder are both done.
  building_ = active_;
  BeginBuild();
  if (prelude) prelude();
  builder();
  building_ = nullptr;
  EndBuild();
}

void Engine::LoadFirstScene(std::string_view name, SceneBuilder prelude) {
  if (!SceneManager::Exists(name)) {
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: no scene of that name is registered");
    return;
  }
  ApplySceneChange(std::string(name), "direct", prelude);
}

// ---- the frame ----------------------------------------------------------------------

template <class F>
void Engine::Walk(int list, F&& f) {
  // The size is read anew each round, so a component that joins behind the cursor's entry is still
  // reached. The outer walk is saved because a hook may run another. Holes are swept only if the
  // outer walk is not on this same list, whose cursor would be thrown off.
  WalkList& l = walks_[list];
  WalkList* outer = walking_;
  size_t outerCursor = cursor_;
  walking_ = &l;
  for (cursor_ = 0; cursor_ < l.entries.size(); ++cursor_)
    if (Component* c = l.entries[cursor_].c) f(c);
  walking_ = outer;
  cursor_ = outerCursor;
  if (l.holes > 0 && walking_ != &l) {
    std::erase_if(l.entries, [](const WalkEntry& entry) { return entry.c == nullptr; });
    l.holes = 0;
  }
}

// The marks are cleared first, so a component disabled by another's Start can be queued again when
// it is enabled. The started_ test drops the duplicate this can leave.
void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (Component* c : queue)
    c->startQueued_ = false;
  for (Component* c : queue) {
    if (c->destroyed_ || !c->enabledState_ || c->started_) continue;
    c->started_ = true;
    // Joins the walks before Start, so its first Update comes in this same frame.
    SyncWalks(c);
    c->Start();
  }
}

void Engine::RunFixedSteps() {
  // Leftover time carries over: a delta of 0.05 with steps of 0.02 runs two steps and keeps 0.01.
  clock_.fixedAccumulator += clock_.deltaTime;
  int steps = 0;
  while (clock_.fixedAccumulator + 1e-7 >= clock_.fixedDeltaTime) {
    if (++steps > kMaxFixedStepsPerFrame) {
      clock_.fixedAccumulator = 0;  // give up catching up after a long stall
      break;
    }
    clock_.fixedAccumulator -= clock_.fixedDeltaTime;
    clock_.fixedTime += clock_.fixedDeltaTime;
    clock_.inFixedStep = true;
    Walk(1, [](Component* c) { c->FixedUpdate(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i)
      systemOrder_[i]->OnFixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
    // Must come before RunRoutines, because Due compares fixedSteps with the chain's mark.
    ++clock_.fixedSteps;
    RunRoutines(WaitKind::kFixedStep);
  }
}

void Engine::Frame(double unscaledDt) {
  Engine* outer = tCurrent_;
  tCurrent_ = this;
  Log::FlushPending();
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnFrameBegin(unscaledDt);

  Clock& c = clock_;
  ++c.frame;
  c.unscaledDeltaTime = static_cast<float>(unscaledDt);
  c.unscaledTime += unscaledDt;
  c.realtime += unscaledDt;
  // The cap applies before the time scale: a stall of 0.5 s at scale 2 gives 2/3 s of game time,
  // while the unscaled clocks take the full 0.5.
  c.deltaTime = std::min(static_cast<float>(unscaledDt), c.maximumDeltaTime) * c.timeScale;
  c.time += c.deltaTime;

  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnInput();
  RunStarts();
  RunFixedSteps();
  Walk(0, [](Component* comp) { comp->Update(); });
  RunRoutines(WaitKind::kNone);
  RunInvokes();
  RunDelayedDestroys();
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnTweens();
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnDeliver();
  Walk(2, [](Component* comp) { comp->LateUpdate(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnRender();
  RunRoutines(WaitKind::kEndOfFrame);
  // Runs before the scene change, so destroys from this frame finish in the old scene. FreeChains
  // follows both, as they mark more routines dead.
  RunDestruction();
  RunSceneChanges();
  FreeChains(false);
  for (size_t i = 0; i < systemOrder_.size(); ++i)
    systemOrder_[i]->OnFrameEnd();
  trace_->Flush();
  tCurrent_ = outer;
}

// ---- SceneManager -------------------------------------------------------------------

void SceneManager::Register(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  SceneRegistry()[std::move(name)] = std::move(builder);
}
bool SceneManager::Exists(std::string_view name) {
  return SceneRegistry().find(name) != SceneRegistry().end();
}
std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (auto& [k, v] : SceneRegistry())
    names.push_back(k);
  return names;
}
void SceneManager::LoadScene(std::string_view name) {
  if (Engine* e = Engine::CurrentChecked()) e->RequestLoad(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (Engine* e = Engine::CurrentChecked()) return e->RequestLoadAsync(name);
  auto failed = std::make_shared<AsyncOperation>();
  failed->failed_ = true;
  return failed;
}
void SceneManager::UnloadSceneAsync(std::string_view name) {
  if (Engine* e = Engine::CurrentChecked()) e->CancelLoad(name);
}
Scene* SceneManager::GetActiveScene() {
  Engine* e = Engine::CurrentChecked();
  return e ? e->activeScene() : nullptr;
}

SceneRegistration::SceneRegistration(std::string name, SceneBuilder builder) {
  SceneManager::Register(std::move(name), std::move(builder));
}

// done_ is set at the end of a frame, after the old scene's objects are destroyed. The waiting
// routine therefore goes on in the next frame, and only if its object is in the scene that
// survives loads.
bool AsyncOperation::Awaiter::await_suspend(Routine::Handle h) {
  detail::SetWait(h, {WaitKind::kUntil, 0, 0, [op = op] { return op->done_; }});
  return true;
}

}  // namespace engine
