// Firebase start-up, its two remote values, its events and the consent it is given.
//
// At start the dependency check runs; its continuation (on the SDK's worker thread) switches
// analytics collection on, starts the remote-value chain and marks Firebase initialised. The
// chain continues on the main thread: defaults, a fetch that always goes to the server,
// activation, then the two values are read once. Events logged before Firebase is initialised,
// or on a device where the check fails, are dropped.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/object.h"
#include "sdk/analytics/Firebase.h"

namespace game {

class FirebaseHandler : public engine::Component {
 public:
  // The first handler to wake.
  static engine::Handle<FirebaseHandler> Instance;
  // The remote values, read once per launch after a successful fetch; false and 0 until then.
  static bool variationB;
  static float adTimer;  // seconds
  // The values above have been read in this launch (the hub then starts its delay timer
  // with adTimer when it applies its configuration later).
  static bool remoteValuesRead;

  // Set by the dependency check's continuation; readable from any thread.
  bool firebaseInitialized() const { return worker_->initialized.load(); }
  // The default app once Firebase is initialised, else null.
  sdk::FirebaseApp* app() const { return worker_->app.load(); }
  // The consent last passed to Firebase.
  const std::map<sdk::ConsentType, sdk::ConsentStatus>& consent() const { return consent_; }

  // Main thread. A Firebase event without parameters, once Firebase is initialised; dropped before.
  void Log_MyFireBase_Event(const std::string& EventName);
  // Main thread. '1' grants, anything else denies, all four consent types at once.
  void SendFirebaseConsentDetail(char ad_Personalization);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // What the continuation on the worker thread writes; it outlives the component.
  struct WorkerSide {
    std::atomic<bool> initialized{false};
    std::atomic<sdk::FirebaseApp*> app{nullptr};
  };

  // Each step runs on the main thread (the first is started from the worker thread).
  static void FetchDataAsync(engine::Handle<FirebaseHandler> self);
  void FetchComplete(const sdk::FirebaseTask& task);
  void ReadRemoteValues();

  std::shared_ptr<WorkerSide> worker_ = std::make_shared<WorkerSide>();
  std::map<sdk::ConsentType, sdk::ConsentStatus> consent_;
};

}  // namespace game
