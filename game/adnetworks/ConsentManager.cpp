/*
 * Derives two consent flags from the MAX SDK and keeps them in PlayerPrefs; the getters read the
 * prefs on each call, so no copy lives in memory. GatherConsent must store the region first,
 * because its own branch reads that flag back to decide whether the purposes are examined.
 */
#include "game/adnetworks/ConsentManager.h"

#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "game/ads/RemoteValues.h"
#include "game/state/StoredKeys.h"
#include "sdk/ads/MaxSdk.h"

namespace game {

namespace {
void DebugLog(const std::string& message) {
  if (RemoteValues* hub = RemoteValues::Instance.get())
    hub->DebugLog(message);
  else
    engine::Log::Info(message);
}
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}
bool ReadFlag(std::string_view key) {
  return engine::PlayerPrefs::GetInt(key, 0) == 1;
}
void WriteFlag(std::string_view key, bool value) {
  engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
  engine::PlayerPrefs::Save();
}
}  // namespace

bool ConsentManager::isPersonalized() {
  return ReadFlag(keys::Consent_isPersonalized.key);
}
void ConsentManager::isPersonalized(bool v) {
  WriteFlag(keys::Consent_isPersonalized.key, v);
}
bool ConsentManager::isEurArea() {
  return ReadFlag(keys::Consent_isEurArea.key);
}
void ConsentManager::isEurArea(bool v) {
  WriteFlag(keys::Consent_isEurArea.key, v);
}

void ConsentManager::GatherConsent() {
  sdk::max::SdkConfiguration config = sdk::max::MaxSdk::GetSdkConfiguration();
  isEurArea(config.ConsentFlowUserGeography == sdk::max::ConsentFlowUserGeography::Gdpr);
  if (isEurArea())
    CheckPurpose();
  else
    isPersonalized(false);
  DebugLog(std::string("isPersonalized = ") + TrueFalse(isPersonalized()) +
           ", isEurArea = " + TrueFalse(isEurArea()));
}

std::string ConsentManager::CheckPurpose() {
  std::string digits;
  for (int purpose : kPurposes)
    digits +=
        sdk::max::MaxSdkUtils::GetTcfConsentStatus(purpose) == sdk::max::MaxSdkUtils::TcfConsent::Granted
            ? '1'
            : '0';
  DebugLog("Consent AquiredPurpose : " + digits);
  // Digits follow the order of kPurposes: with only purpose 7 refused the string is 1111011 and
  // false is stored. The literal has one digit per entry, so a change to kPurposes needs a
  // matching change here.
  isPersonalized(digits == "1111111");
  return digits;
}

}  // namespace game
