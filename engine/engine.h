// The engine: owns the scenes, the objects, the clocks and the systems, and runs frames.
//
// The frame order, in one place (Engine::Frame):
//   0. begin          systems see the frame's time step before the clocks advance (a replay
//                     puts back the recorded one and its settings due by now)
//   1. input          systems read queued touches, keys and tilt
//   2. start          Start of components enabled since the last frame
//   3. fixed steps    zero or more: FixedUpdate, systems' fixed step (physics with its
//                     trigger and collision hooks), then routines waiting for FixedStep
//   4. update         Update
//   5. routines       routines and delayed calls (Invoke) that became due; delayed destroys
//   6. tweens         systems' tween step (tweens, animators, particle effects)
//   7. deliveries     work from other threads that is due by now reaches the main thread
//   8. late update    LateUpdate (the main-thread dispatcher drains here)
//   9. render         systems' render step (the desktop front end draws)
//  10. end of frame   routines waiting for EndOfFrame
//  11. destruction    objects and components marked by Destroy
//  12. scene change   a direct load requested in this frame, or an async load whose
//                     activation became due, replaces the scene; its objects wake at once
//                     and start in the next frame
// Structural changes (destroy, scene loads, quit) are queued and applied at 11 and 12.
// Objects created during a walk join the walks from the next frame on. The walks of 3, 4
// and 8 visit, in attachment order, only components that have that hook and are enabled,
// on an active object and started; one enabled during a walk is visited in that walk when
// it comes after the component being visited, and one disabled is skipped from then on.
//
// Threads: the engine, its static facades (Time, PlayerPrefs, SceneManager, object lookups,
// System) and everything they reach are main-thread only. A worker may copy what it was
// given and hand work back through ThreadDispatcher::Enqueue or the deliveries facility
// (worker/deliveries.h); any other call from a worker is a contract failure (CurrentChecked).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "engine/source_location.h"

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace engine {

class Trace;
class Settings;

// Hooks an engine module (physics, tweens, input, workers) runs in the frame order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before the clocks advance; may change the frame's unscaled step (a replay's recorded one).
  virtual void OnFrameBegin(double& /*unscaledDt*/) {}
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnTweens() {}
  virtual void OnDeliver() {}
  virtual void OnRender() {}
  // Last thing in a frame, after the scene change (buffered files flush here).
  virtual void OnFrameEnd() {}
  // The application is paused or quits: whatever is buffered must reach the disk now.
  virtual void OnSuspend() {}
  // Called before a scene's objects are destroyed by a scene change.
  virtual void OnSceneUnloading(Scene* /*scene*/) {}
  // Called for each object right before it is freed.
  virtual void OnObjectDestroyed(GameObject* /*object*/) {}
};

struct EngineConfig {
  uint64_t seed = 1;
  bool headless = true;
  std::string dataDir;  // empty: a fresh temporary directory is not made; callers decide
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread's game, or null on a thread that runs none (a worker). Ask
  // it to find out where you are; reach the engine through CurrentChecked.
  static Engine* Current() { return tCurrent_; }
  // The one check behind the static facades: the engine of the calling thread. Called from a
  // thread without one, it is a contract failure naming `call`: fatal (the message, then
  // abort) while thread checks are fatal, otherwise logged as an error, and null comes back
  // so the facade can answer a safe value. Cheap enough for every facade call.
  static Engine* CurrentChecked(const char* call) {
    if (Engine* e = tCurrent_) return e;
    return ContractFailure(call);
  }
  static Engine* CurrentChecked(SourceLocation where = SourceLocation::current()) {
    if (Engine* e = tCurrent_) return e;
    return ContractFailure(where.function_name());
  }
  // Fatal in debug builds from the start; the tests make them fatal in every build type.
  static void SetThreadChecksFatal(bool fatal);
  static bool threadChecksFatal();

  // Runs one frame that advanced the unscaled clock by `unscaledDt` seconds.
  void Frame(double unscaledDt);
  // Loads the first scene directly (at once, outside a frame). A prelude builds objects into
  // the same scene before its own builder runs, so they wake first (the long-lived objects
  // when a run starts somewhere other than the splash).
  void LoadFirstScene(std::string_view name, SceneBuilder prelude = {});

  // Main thread only: the system of type S of this engine, created on first use. Called
  // from another thread it is a contract failure (see CurrentChecked), and in a build
  // without fatal checks that thread gets a detached system of its own.
  // A system is found by its type's slot, numbered once per process, so the frame path
  // (input, time, tweens reach their systems many times a frame) never hashes.
  template <class S>
  S& System() {
    if (tCurrent_ != this) [[unlikely]] {
      OnOwnThread("Engine::System");
      thread_local S detached;
      return detached;
    }
    const size_t slot = SystemSlot<S>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) [[likely]]
      return *static_cast<S*>(systemSlots_[slot]);
    auto owned = std::make_unique<S>();
    S* raw = owned.get();
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = raw;
    systemOrder_.push_back(std::move(owned));
    return *raw;
  }
  // Main thread only, like System; null when the system was never created.
  template <class S>
  S* FindSystem() const {
    if (!OnOwnThread("Engine::FindSystem")) return nullptr;
    const size_t slot = SystemSlot<S>();
    return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
  }

  const EngineConfig& config() const { return config_; }
  Trace& trace() { return *trace_; }
  const Trace& trace() const { return *trace_; }
  Settings& settings() { return *settings_; }

  // Clocks (see time.h for the meanings).
  struct Clock {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frame = 0;
    uint64_t fixedSteps = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  Scene* activeScene() const { return active_; }
  Scene* dontDestroyScene() const { return ddol_.get(); }
  // Loaded scenes in search order: the active scene, then the one that survives loads.
  std::vector<Scene*> loadedScenes() const;
  // The scene new root objects go to.
  Scene* targetScene() const { return building_ ? building_ : active_; }

  size_t objectCount() const { return objects_.size(); }
  size_t pendingRoutineCount() const;

  // Application notifications to every live component.
  void SendPause(bool paused);
  void SendFocus(bool focused);
  void SendQuit();

  // The frame walks a component can be in, one bit each (Component::hooks_).
  enum WalkHook : uint8_t { kUpdateHook = 1, kFixedHook = 2, kLateHook = 4 };
  // Called by object code; not for game use.
  // A component's base hook ran: it has no such hook, and leaves that walk for good.
  void DropHook(Component* c, WalkHook hook);
  void RegisterObject(std::unique_ptr<GameObject> object);
  void OnComponentAttached(Component* c);
  void Reconcile(Component* c);
  void MarkDestroy(GameObject* object, double delay);
  void MarkDestroy(Component* component, double delay);
  void MoveToDontDestroy(GameObject* object);
  void RequestLoad(std::string_view name);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(std::string_view name);
  void CancelLoad(std::string_view name);
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Routines and delayed calls.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineHandle handle);
  void StopRoutines(Component* owner);
  void StopObjectRoutines(GameObject* object);
  void AddInvoke(Component* owner, std::string name, double delay, double rate, std::function<void()> fn);
  void CancelInvoke(Component* owner, std::string_view name, bool all);
  bool IsInvoking(const Component* owner, std::string_view name, bool any) const;

 private:
  struct Invocation;
  struct DelayedDestroy;
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for a direct load
  };

  // Whether this engine is the calling thread's; reports the contract failure when not.
  bool OnOwnThread(const char* call) const;
  void RunStarts();
  void RunFixedSteps();
  void RunRoutines(WaitKind slot);
  void ResumeChain(RoutineChain* chain);
  bool Due(const RoutineChain& chain, WaitKind slot) const;
  // The frame walks: per hook, the components that have it and are enabled (on an active
  // object) and started, in attachment order, the order the frame has always walked in.
  // A component that joins during a walk of its list is visited in that walk when it sits
  // after the one being visited (as a walk over every slot visits it); one that leaves is
  // skipped from then on. Kept up to date where enabled, started and destroyed change.
  struct WalkEntry {
    int slot;      // the component's slot, the sort key
    Component* c;  // null: left during the walk; swept when the walk ends
  };
  struct WalkList {
    std::vector<WalkEntry> entries;
    size_t holes = 0;
  };
  template <class F>
  void Walk(int list, F&& f);
  void SyncWalks(Component* c);
  void JoinWalk(int list, Component* c);
  void LeaveWalk(int list, Component* c);
  static size_t NextSystemSlot();
  template <class S>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  static Engine* ContractFailure(const char* call);
  static inline thread_local Engine* tCurrent_ = nullptr;
  void RunDelayedDestroys();
  void RunInvokes();
  void RunDestruction();
  void RunSceneChanges();
  void ApplySceneChange(const std::string& name, const char* how, const SceneBuilder& prelude = {});
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void FreeChains(bool all);
  void RecordScene(const std::string& name, const char* how, const char* event);

  EngineConfig config_;
  Clock clock_;
  std::unique_ptr<Trace> trace_;
  std::unique_ptr<Settings> settings_;
  std::vector<EngineSystem*> systemSlots_;  // by SystemSlot<S>(); null where not created
  std::vector<std::unique_ptr<EngineSystem>> systemOrder_;

  std::unique_ptr<Scene> activeOwned_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> ddol_;
  Scene* building_ = nullptr;
  int buildDepth_ = 0;
  std::vector<Component*> builtComponents_;

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;
  size_t deadBehaviours_ = 0;
  WalkList walks_[3];  // Update, FixedUpdate, LateUpdate (bit i of WalkHook)
  WalkList* walking_ = nullptr;
  size_t cursor_ = 0;  // the entry of walking_ being visited
  std::vector<Component*> startQueue_;
  std::vector<std::pair<GameObject*, std::shared_ptr<LifeToken>>> destroyQueue_;
  std::vector<std::pair<Component*, std::shared_ptr<LifeToken>>> destroyComponentQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<RoutineChain>> chains_;
  uint64_t nextRoutineId_ = 1;
  bool freeingChains_ = false;
  std::vector<Invocation> invokes_;

  std::vector<PendingLoad> pendingLoads_;

  Engine* previous_ = nullptr;
};

}  // namespace engine
