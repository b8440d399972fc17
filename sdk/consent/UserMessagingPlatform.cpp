/*
 * Keeps the player's consent state and runs the consent form, raising its answers through an
 * SdkThread. The usual order is Update, which derives the status and whether a form is available,
 * then Load, then Show. A person's calls or ScriptedChoice close the form through Dismiss, after
 * StoreChoice when there is a choice to keep. UmpSystem holds the one form on the screen, so the
 * static choice calls act on that form and do nothing when none is showing.
 */
#include "sdk/consent/UserMessagingPlatform.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <utility>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/prefs/prefs.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "sdk/ads/SdkThread.h"
#include "sdk/ads/SimulatedPlayer.h"

namespace sdk::ump {

namespace {

// TCF v2.2 has eleven purposes; the stored string covers them all.
constexpr int kTcfPurposes = 11;
// Position i here matches position i in UmpSystem::toggles, so the order ties the two together.
// Purposes 5, 6, 8 and 11 are stored but not asked about.
const std::vector<int> kFormPurposes = {1, 2, 3, 4, 7, 9, 10};

struct UmpSystem : engine::EngineSystem {
  SdkThread thread{"ump-sdk"};
  // Written on the main thread, read by the service's callbacks and the game on any thread.
  std::atomic<ConsentStatus> status{ConsentStatus::Unknown};
  std::atomic<bool> formAvailable{false};
  bool debugInRegion = false, debugOutOfRegion = false;
  int nextForm = 1;
  // The form on the screen.
  bool showing = false;
  // Goes up with each form that is shown, so a delayed scripted choice can tell its own form from
  // a later one.
  uint64_t showId = 0;
  std::vector<bool> toggles;
  std::function<void(const FormError*)> onDismissed;

  const engine::json::Value& Sim() const {
    return engine::Engine::Current()->settings().root()["ConsentSimulation"];
  }
  double Latency() const { return std::max(0.0, Sim()["LatencySeconds"].asDouble(0.3)); }
  int ErrorCode(std::string_view key) const { return static_cast<int>(Sim()[key].asInt(0)); }

  void Trace(std::string_view event, std::string detail = {}) {
    engine::json::Object fields{{"network", "UMP"}, {"event", std::string(event)}};
    if (!detail.empty()) fields.emplace_back("detail", std::move(detail));
    engine::Engine::Current()->trace().Record("adsdk", std::move(fields));
  }

  // The debug flags win over the configured region and keep the values set by the last successful
  // Update.
  bool InRegion() const {
    if (debugInRegion) return true;
    if (debugOutOfRegion) return false;
    return Sim()["Region"].asString("Other") == "EEA";
  }

  // Any stored string counts as an answer, whatever its digits: a player who rejected everything
  // is Obtained, not Required.
  ConsentStatus Derive() const {
    if (!InRegion()) return ConsentStatus::NotRequired;
    return engine::PlayerPrefs::HasKey(TcfStore::kPurposeConsents) ? ConsentStatus::Obtained
                                                                   : ConsentStatus::Required;
  }

  void Dismiss(const FormError* error);
  void StoreChoice(const std::vector<int>& granted, bool all);
};

UmpSystem& Ump() {
  return engine::Engine::Current()->System<UmpSystem>();
}

FormError MakeError(int code) {
  return FormError{code, ErrorText(code)};
}

// Raises `done` on the service's thread with the error of `code` (0: none).
void Answer(UmpSystem& s, double delay, std::string what, int code,
            std::function<void(const FormError*)> done, std::function<bool()> onMain = {}) {
  s.thread.Raise(delay, std::move(what), std::move(onMain), [done = std::move(done), code] {
    if (!done) return;
    if (code == 0) return done(nullptr);
    // The error lives only for the length of this call, so `done` must copy whatever it wants to
    // keep.
    FormError e = MakeError(code);
    done(&e);
  });
}

// Builds one digit per purpose, starting from all '1' or all '0' and then setting the granted
// ones. With `all` false, purposes 1 2 3 4 7 9 give "11110010100". Numbers outside 1 to 11 are
// skipped, which keeps the index inside the string.
void UmpSystem::StoreChoice(const std::vector<int>& granted, bool all) {
  std::string digits(kTcfPurposes, all ? '1' : '0');
  for (int p : granted)
    if (p >= 1 && p <= kTcfPurposes) digits[p - 1] = '1';
  engine::PlayerPrefs::SetString(TcfStore::kPurposeConsents, digits);
  engine::PlayerPrefs::SetInt(TcfStore::kGdprApplies, 1);
  engine::PlayerPrefs::Save();
  status = ConsentStatus::Obtained;
  Trace("stored", digits);
}

// Closes the form and takes the callback out before raising the answer, so a second Dismiss
// returns at once and the callback is raised once per form. The status is left as it was, so
// closing without a choice does not count as an answer.
void UmpSystem::Dismiss(const FormError* error) {
  if (!showing) return;
  showing = false;
  auto done = std::move(onDismissed);
  onDismissed = nullptr;
  Trace("dismissed", error ? error->Message : Name(status.load()));
  int code = error ? error->ErrorCode : 0;
  Answer(*this, 0, "consent form dismissed", code, std::move(done));
}

// The scripted player's choice, from the settings.
void ScriptedChoice(UmpSystem& s, uint64_t showId) {
  double look = std::max(0.0, s.Sim()["ChoiceSeconds"].asDouble(1));
  s.thread.Raise(look, "consent choice",
                 [&s, showId] {
                   // The form may have been closed, or another one shown, while the scripted
                   // player was looking; the choice then no longer applies.
                   if (!s.showing || s.showId != showId) return false;
                   std::string choice = s.Sim()["Choice"].asString("accept-all");
                   if (choice == "accept-all")
                     ConsentForm::AcceptAll();
                   else if (choice == "reject-all")
                     ConsentForm::RejectAll();
                   else if (choice == "dismiss")
                     s.Dismiss(nullptr);
                   else {
                     // Reading stops at the first word that is not a number: "1 2 x 4" grants 1
                     // and 2 only.
                     std::vector<int> granted;
                     std::istringstream in(choice);
                     for (int p; in >> p;)
                       granted.push_back(p);
                     s.StoreChoice(granted, false);
                     s.Dismiss(nullptr);
                   }
                   return false;
                 },
                 {});
}

}  // namespace

const char* Name(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

const char* ErrorText(int code) {
  switch (code) {
    case 1:
      return "Internal error.";
    case 2:
      return "Invalid operation: the form cannot be shown now.";
    case 3:
      return "Network error.";
    case 4:
      return "Timed out.";
    default:
      return "Unknown error.";
  }
}

bool InConsentRegion() {
  return Ump().InRegion();
}

// The error code and debug geography are fixed when the call is made, while the status and
// availability change in the main-thread step after the latency. Until then the readers still
// return the earlier values.
void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(const FormError*)> onUpdate) {
  UmpSystem& s = Ump();
  const auto& ids = request.ConsentDebugSettings.TestDeviceHashedIds;
  std::string device = s.Sim()["DeviceHashedId"].asString();
  bool testDevice = !device.empty() && std::find(ids.begin(), ids.end(), device) != ids.end();
  DebugGeography geo = testDevice ? request.ConsentDebugSettings.DebugGeography : DebugGeography::Disabled;
  int code = s.ErrorCode("UpdateErrorCode");
  s.Trace("update", testDevice ? "test device" : "");
  Answer(s, s.Latency(), "consent information update", code, std::move(onUpdate), [&s, code, geo] {
    if (code != 0) {
      // A failed update withdraws the form but keeps the earlier status and debug region.
      s.formAvailable = false;
      return true;
    }
    s.debugInRegion = geo == DebugGeography::EEA;
    s.debugOutOfRegion = geo == DebugGeography::NotEEA;
    s.status = s.Derive();
    s.formAvailable = s.Sim()["FormAvailable"].asBool(true);
    s.Trace("status", Name(s.status.load()));
    return true;
  });
}

// Without a running engine there is no UmpSystem to ask, so the answer falls back to Unknown.
ConsentStatus ConsentInformation::GetConsentStatus() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->System<UmpSystem>().status.load() : ConsentStatus::Unknown;
}

bool ConsentInformation::IsConsentFormAvailable() {
  engine::Engine* e = engine::Engine::Current();
  return e && e->System<UmpSystem>().formAvailable.load();
}

void ConsentInformation::Reset() {
  UmpSystem& s = Ump();
  // The stored purposes have to go as well as the status; otherwise Derive would report Obtained
  // again at the next Update in the region.
  engine::PlayerPrefs::DeleteKey(TcfStore::kPurposeConsents);
  engine::PlayerPrefs::DeleteKey(TcfStore::kGdprApplies);
  engine::PlayerPrefs::Save();
  s.status = ConsentStatus::Unknown;
  s.formAvailable = false;
  s.Trace("reset");
}

void ConsentForm::Load(LoadCallback onLoad) {
  UmpSystem& s = Ump();
  // Decided at the time of the call: a form that becomes available during the latency does not
  // turn error 2 into a success.
  int code = s.formAvailable ? s.ErrorCode("LoadErrorCode") : 2;
  int id = s.nextForm++;
  s.Trace("load");
  s.thread.Raise(s.Latency(), "consent form load", {}, [onLoad = std::move(onLoad), code, id] {
    if (!onLoad) return;
    if (code != 0) {
      FormError e = MakeError(code);
      return onLoad(nullptr, &e);
    }
    onLoad(std::make_shared<ConsentForm>(id), nullptr);
  });
}

void ConsentForm::Show(std::function<void(const FormError*)> onDismissed) {
  UmpSystem& s = Ump();
  int code = s.ErrorCode("ShowErrorCode");
  // Replaces even a configured error: a form that was already shown, or one opened over another,
  // gets error 2. A refused form is not marked as shown, so it can be tried again.
  if (shown_ || s.showing) code = 2;
  if (code != 0) {
    s.Trace("show-failed", ErrorText(code));
    Answer(s, 0, "consent form show", code, std::move(onDismissed));
    return;
  }
  shown_ = true;
  s.showing = true;
  const uint64_t id = ++s.showId;
  s.onDismissed = std::move(onDismissed);
  s.toggles.assign(kFormPurposes.size(), false);
  // The toggles start from the stored choice, so a returning player sees the earlier answers; a
  // purpose with nothing stored starts off.
  for (size_t i = 0; i < kFormPurposes.size(); ++i)
    s.toggles[i] = TcfStore::PurposeConsent(kFormPurposes[i]).value_or(false);
  bool scripted = SimulatedPlayer::Answers();
  s.Trace("form-show", scripted ? s.Sim()["Choice"].asString("accept-all") : "person");
  if (scripted) ScriptedChoice(s, id);
}

const std::vector<int>& ConsentForm::Purposes() {
  return kFormPurposes;
}
bool ConsentForm::Showing() {
  return Ump().showing;
}
std::vector<bool> ConsentForm::Toggles() {
  return Ump().toggles;
}

// A purpose that is not on the form matches no entry and changes nothing.
void ConsentForm::Toggle(int purpose) {
  UmpSystem& s = Ump();
  if (!s.showing) return;
  for (size_t i = 0; i < kFormPurposes.size(); ++i)
    if (kFormPurposes[i] == purpose) s.toggles[i] = !s.toggles[i];
}

void ConsentForm::AcceptAll() {
  UmpSystem& s = Ump();
  if (!s.showing) return;
  // The flag grants all eleven purposes, including 5, 6, 8 and 11, which have no toggle.
  s.StoreChoice({}, true);
  s.Dismiss(nullptr);
}

void ConsentForm::RejectAll() {
  UmpSystem& s = Ump();
  if (!s.showing) return;
  s.StoreChoice({}, false);
  s.Dismiss(nullptr);
}

// Only purposes with a toggle can be granted here, so 5, 6, 8 and 11 are stored as '0'.
void ConsentForm::SaveChoices() {
  UmpSystem& s = Ump();
  if (!s.showing) return;
  std::vector<int> granted;
  for (size_t i = 0; i < kFormPurposes.size(); ++i)
    if (s.toggles[i]) granted.push_back(kFormPurposes[i]);
  s.StoreChoice(granted, false);
  s.Dismiss(nullptr);
}

// Purpose n is the digit at index n - 1. With "11110010100", purpose 7 reads index 6 and is
// granted, purpose 5 is denied, and purpose 12 lies past the end and gives nothing. An absent key
// reads as an empty string and also gives nothing.
std::optional<bool> TcfStore::PurposeConsent(int purpose) {
  std::string digits = engine::PlayerPrefs::GetString(kPurposeConsents, "");
  if (purpose < 1 || static_cast<size_t>(purpose) > digits.size()) return std::nullopt;
  return digits[purpose - 1] == '1';
}

}  // namespace sdk::ump
