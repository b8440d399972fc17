// The engine: owns the scenes, the objects, the clocks and the systems, and runs frames.
//
// The frame order, in one place (Engine::Frame):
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
// Objects created during a walk join the walks from the next frame on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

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
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnTweens() {}
  virtual void OnDeliver() {}
  virtual void OnRender() {}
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

  // The engine of this thread's game; game code reaches it through the static facades.
  static Engine* Current();

  // Runs one frame that advanced the unscaled clock by `unscaledDt` seconds.
  void Frame(double unscaledDt);
  // Loads the first scene directly (at once, outside a frame). A prelude builds objects into
  // the same scene before its own builder runs, so they wake first (the long-lived objects
  // when a run starts somewhere other than the splash).
  void LoadFirstScene(std::string_view name, SceneBuilder prelude = {});

  template <class S>
  S& System() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return *static_cast<S*>(it->second);
    auto owned = std::make_unique<S>();
    S* raw = owned.get();
    systems_.emplace(std::type_index(typeid(S)), raw);
    systemOrder_.push_back(std::move(owned));
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second);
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

  // Called by object code; not for game use.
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

  void RunStarts();
  void RunFixedSteps();
  void RunRoutines(WaitKind slot);
  void ResumeChain(RoutineChain* chain);
  bool Due(const RoutineChain& chain, WaitKind slot) const;
  template <class F>
  void Walk(F&& f);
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
  std::unordered_map<std::type_index, EngineSystem*> systems_;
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
