// Stand-in for Google's User Messaging Platform (the consent service): the consent
// information update, form availability, loading and showing the consent form, the consent
// status, and what the consent platform stores on the device under the IAB TCF conventions
// ("IABTCF_PurposeConsents": one digit per purpose, '1' granted, from purpose 1 on;
// "IABTCF_gdprApplies": 1 in the consent region).
//
// Threads, as in the real service: every completion (update, load, dismissal) runs on the
// service's own thread (sdk/ads/SdkThread.h); the calls below are main-thread only, except
// the status and availability readers (any thread). The stored purposes are written on the
// main thread, into the preference store, before the dismissal callback is raised.
//
// Who answers the form: in a window played by a person, the form on the screen
// (ConsentForm::Showing and the choice calls below, drawn by the game's consent panel); in
// scripted, autoplayed and headless runs the setting "ConsentSimulation.Choice".
//
// Settings ("ConsentSimulation"):
//   "Region": "EEA" (in the consent region) or "Other" (default);
//   "DeviceHashedId": this device's hashed id (the debug geography applies only to a device
//       whose id is in the request's test devices);
//   "LatencySeconds" (each answer; default 0.3), "ChoiceSeconds" (how long the scripted
//       player looks at the form; default 1);
//   "UpdateErrorCode", "LoadErrorCode", "ShowErrorCode": 0 for none, else the error raised;
//   "FormAvailable": false when no form is configured for the app;
//   "Choice": "accept-all", "reject-all", "dismiss" (closed without a choice, nothing
//       stored), or the granted purposes as numbers ("1 2 3 4 7 9").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ump {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  ump::DebugGeography DebugGeography = ump::DebugGeography::Disabled;
  std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
  ump::ConsentDebugSettings ConsentDebugSettings;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* Name(ConsentStatus status);

// Error codes: 1 internal, 2 invalid operation, 3 network, 4 timeout.
struct FormError {
  int ErrorCode = 0;
  std::string Message;
};
const char* ErrorText(int code);

class ConsentInformation {
 public:
  // Asks the service for the consent state of this device; `onUpdate` runs on the service's
  // thread with the error, or null.
  static void Update(const ConsentRequestParameters& request, std::function<void(const FormError*)> onUpdate);
  // Any thread. Unknown until an update succeeded.
  static ConsentStatus GetConsentStatus();
  // Any thread. A form is configured and the last update succeeded.
  static bool IsConsentFormAvailable();
  // Forgets the status and the stored purposes (a debug control).
  static void Reset();
};

class ConsentForm {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)>;
  // Loads the form; the callback runs on the service's thread.
  static void Load(LoadCallback onLoad);
  // Shows the form; `onDismissed` runs on the service's thread once the player closed it
  // (with the error when it could not be shown). A form shows once; load another to show again.
  void Show(std::function<void(const FormError*)> onDismissed);

  // ---- the form on the screen (main thread) ----
  // The seven purposes the form asks about, in its order.
  static const std::vector<int>& Purposes();
  static bool Showing();
  // The toggles as they stand (one per purpose of Purposes()).
  static std::vector<bool> Toggles();
  static void Toggle(int purpose);
  static void AcceptAll();
  static void RejectAll();
  // Confirms the toggles as they stand.
  static void SaveChoices();

  explicit ConsentForm(int id) : id_(id) {}

 private:
  int id_;
  bool shown_ = false;
};

// What the consent platform stored on the device (main thread).
struct TcfStore {
  static constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
  static constexpr const char* kGdprApplies = "IABTCF_gdprApplies";
  // The stored consent for a purpose (1 based): granted, denied, or nothing stored.
  static std::optional<bool> PurposeConsent(int purpose);
};

// The device's region as the services see it (main thread): in the consent region.
bool InConsentRegion();

}  // namespace sdk::ump
