#include "game/analytics/FirebaseHandler.h"

#include <exception>

#include "engine/log.h"
#include "engine/text.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<FirebaseHandler> FirebaseHandler::Instance;
bool FirebaseHandler::variationB = false;
float FirebaseHandler::adTimer = 0;
bool FirebaseHandler::remoteValuesRead = false;

namespace {
void HubLog(const std::string& line) {
  if (RemoteValues* hub = RemoteValues::Instance.get()) hub->DebugLog(line);
}
}  // namespace

void FirebaseHandler::Awake() {
  if (Instance) return;
  Instance = this;
  remoteValuesRead = false;  // a new launch has read nothing yet
}

void FirebaseHandler::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void FirebaseHandler::Start() {
  std::shared_ptr<WorkerSide> side = worker_;
  engine::Handle<FirebaseHandler> self = this;
  // Runs on the SDK's worker thread: only the SDK and the worker-side flags are touched here.
  sdk::FirebaseApp::CheckAndFixDependenciesAsync([side, self](sdk::DependencyStatus status) {
    if (status != sdk::DependencyStatus::Available) {
      engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") + sdk::Name(status));
      return;
    }
    side->app.store(sdk::FirebaseApp::DefaultInstance());
    sdk::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FetchDataAsync(self);
    side->initialized.store(true);
  });
}

void FirebaseHandler::FetchDataAsync(engine::Handle<FirebaseHandler> self) {
  sdk::FirebaseRemoteConfig::SetDefaultsAsync(engine::json::Object{}, [self](const sdk::FirebaseTask&) {
    if (!self) return;
    // A zero cache lifetime: every launch asks the server, so a changed value reaches the
    // next launch instead of waiting out a cache.
    sdk::FirebaseRemoteConfig::FetchAsync(0, [self](const sdk::FirebaseTask& task) {
      if (self) self->FetchComplete(task);
    });
  });
}

void FirebaseHandler::FetchComplete(const sdk::FirebaseTask& task) {
  // A failed fetch keeps the values as they are; nothing here may reach the player.
  try {
    if (!task.isCompleted || sdk::FirebaseRemoteConfig::lastFetchStatus() != sdk::LastFetchStatus::Success) {
      HubLog("RemoteFireBase fetch did not succeed: " + task.error);
      return;
    }
    engine::Handle<FirebaseHandler> self = this;
    sdk::FirebaseRemoteConfig::ActivateAsync([self](const sdk::FirebaseTask&) {
      if (self) self->ReadRemoteValues();
    });
  } catch (const std::exception& e) {
    HubLog(std::string("RemoteFireBase fetch completion failed: ") + e.what());
  }
}

void FirebaseHandler::ReadRemoteValues() {
  variationB = sdk::FirebaseRemoteConfig::GetValue("variationB").BooleanValue();
  HubLog(std::string("RemoteFireBase variationB Bool") + (variationB ? "True" : "False"));
  adTimer = static_cast<float>(sdk::FirebaseRemoteConfig::GetValue("adTimer").DoubleValue());
  HubLog("RemoteFireBase Timer Float" + engine::FloatToText(adTimer));
  remoteValuesRead = true;
  // The hub learns that the delay length comes from here only when it applies its own
  // configuration; values read before that start the timer then (see remoteValuesRead).
  RemoteValues* hub = RemoteValues::Instance.get();
  if (hub && hub->FireBase_Quorl_Ad_Timer && hub->LoadRemoteValues.DelayAds_Work.DelayTimer) {
    hub->StartDelayAdTimer();
    hub->ShowAdNow = true;
  }
}

void FirebaseHandler::Log_MyFireBase_Event(const std::string& EventName) {
  if (!firebaseInitialized()) return;
  sdk::FirebaseAnalytics::LogEvent(EventName);
}

void FirebaseHandler::SendFirebaseConsentDetail(char ad_Personalization) {
  sdk::ConsentStatus status =
      ad_Personalization == '1' ? sdk::ConsentStatus::Granted : sdk::ConsentStatus::Denied;
  for (auto type : {sdk::ConsentType::AnalyticsStorage, sdk::ConsentType::AdStorage,
                    sdk::ConsentType::AdUserData, sdk::ConsentType::AdPersonalization})
    consent_[type] = status;
  sdk::FirebaseAnalytics::SetConsent(consent_);
}

}  // namespace game
