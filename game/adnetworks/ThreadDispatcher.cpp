/*
 * Carries work from other threads to the main thread. Enqueue, or a Sender, puts an action into
 * the engine's MainThreadQueue; LateUpdate and Drain empty that queue through Run, which catches
 * what an action throws and passes it to Report. The queue and the isInitialized flag belong to
 * the engine, not to the component that drains them.
 */
#include "game/adnetworks/ThreadDispatcher.h"

#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/stack_trace.h"
#include "game/ads/RemoteValues.h"
#include "sdk/analytics/AppMetrica.h"
#include "sdk/analytics/GameAnalytics.h"

namespace game {

namespace {
// Per engine: whether its dispatcher object exists.
struct DispatcherState : engine::EngineSystem {
  bool isInitialized = false;
};

// Gives null when there is no current engine, so callers must test the result; call names the
// operation for the check.
engine::MainThreadQueue* CurrentQueue(const char* call) {
  engine::Engine* e = engine::Engine::CurrentChecked(call);
  return e ? &e->System<engine::MainThreadQueue>() : nullptr;
}
}  // namespace

void ThreadDispatcher::Initialize() {
  engine::Engine* e = engine::Engine::CurrentChecked("ThreadDispatcher::Initialize");
  if (!e) return;
  DispatcherState& state = e->System<DispatcherState>();
  if (state.isInitialized) return;
  // Set before the object is built, so a nested Initialize during creation returns at the test
  // above and makes no second object.
  state.isInitialized = true;
  engine::GameObject* go = engine::GameObject::Create("Thread Dispatcher");
  go->hideFlags(engine::HideFlags::kHideAndDontSave);
  engine::DontDestroyOnLoad(go);
  go->AddComponent<ThreadDispatcher>();
}

// Nothing is returned, so the caller cannot tell that an action was dropped.
void ThreadDispatcher::Enqueue(Action&& action) {
  if (engine::MainThreadQueue::EnqueueFromThisThread(std::move(action))) return;
  // Dropped: the thread belongs to no engine (a contract failure), or its engine is gone.
  if (!engine::MainThreadQueue::SenderForThisThread())
    engine::Engine::CurrentChecked("ThreadDispatcher::Enqueue (from a thread bound to no engine)");
}

engine::MainThreadQueue::Sender ThreadDispatcher::Sender() {
  engine::MainThreadQueue* q = CurrentQueue("ThreadDispatcher::Sender");
  return q ? q->sender() : engine::MainThreadQueue::Sender();
}

bool ThreadDispatcher::isInitialized() {
  engine::Engine* e = engine::Engine::CurrentChecked("ThreadDispatcher::isInitialized");
  return e && e->System<DispatcherState>().isInitialized;
}

bool ThreadDispatcher::queueEmptyHint() {
  engine::MainThreadQueue* q = CurrentQueue("ThreadDispatcher::queueEmptyHint");
  // Having no engine also counts as empty.
  return !q || q->emptyHint();
}

void ThreadDispatcher::Drain() {
  if (engine::MainThreadQueue* q = CurrentQueue("ThreadDispatcher::Drain")) q->Drain(&ThreadDispatcher::Run);
}

void ThreadDispatcher::Awake() {
  queue_ = &engine::Engine::Current()->System<engine::MainThreadQueue>();
}

void ThreadDispatcher::LateUpdate() {
  queue_->Drain(&ThreadDispatcher::Run);
}

void ThreadDispatcher::OnDisable() {
  // Clearing the flag lets a later Initialize build a new dispatcher; with no current engine there
  // is no flag to clear.
  if (engine::Engine* e = engine::Engine::Current()) e->System<DispatcherState>().isInitialized = false;
}

// Catching per item keeps one failing action from stopping the drain before the items behind it.
void ThreadDispatcher::Run(Action& item) {
  if (!item) return;  // not a real action
  try {
    item();
  } catch (...) {
    engine::CaughtException caught = engine::DescribeCaughtException();
    // An exception without a message is reported by its type, so the text after "Message = " is
    // not left blank.
    const std::string& message = caught.message.empty() ? caught.type : caught.message;
    Report(message, engine::StackTrace(caught.type, caught.message));
  }
}

// Differs from Run in two ways: failures go to the engine log instead of Report, and an empty
// function is not skipped but throws bad_function_call, which is then logged.
void ThreadDispatcher::RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    engine::CaughtException caught = engine::DescribeCaughtException();
    engine::Log::Error("Error in queued action: " + caught.message + "\n" +
                       engine::StackTrace(caught.type, caught.message));
  }
}

void ThreadDispatcher::Report(const std::string& message, const std::string& trace) {
  std::string line = "Dispatcher : Message = " + message;
  RemoteValues* hub = RemoteValues::Instance.get();
  // With debug logs on, the hub gets both texts and the early return keeps the failure out of
  // analytics. Otherwise GameAnalytics receives it, and AppMetrica too if activated.
  if (hub && hub->ShowDebugLogs) {
    hub->DebugLog(line);
    hub->DebugLog(trace);
    return;
  }
  if (sdk::AppMetrica::IsActivated()) sdk::AppMetrica::ReportError("Dispatcher", line, trace);
  sdk::GameAnalytics::HandleLog(line, trace, sdk::GameAnalytics::LogType::kException);
}

}  // namespace game
