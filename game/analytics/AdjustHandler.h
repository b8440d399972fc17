// Adjust's side of the ad layer: ad revenue from both networks and the data-sharing options
// that follow the player's consent.
#pragma once

#include <string>

#include "engine/object.h"
#include "sdk/analytics/AdValues.h"

namespace game {

class AdjustHandler : public engine::Component {
 public:
  // The last handler to wake.
  static engine::Handle<AdjustHandler> Instance;
  // The consent flags last sent, 0 or 1.
  int AdsPersonalized = 0;
  int AdUserData = 0;

  // Main thread; need no handler in the scene. AdMob revenue: micros / 1,000,000 in single
  // precision, always reported as US dollars (source "admob_sdk").
  static void SendAdmobRevEvent(const sdk::AdValue& adValue);
  // MAX revenue (source "applovin_max_sdk"); the unit is the ad format text + "_" + the ad
  // information's unit id. `adUnitId` is not used: the ad information carries the unit.
  static void SendMaxRevEvent(const std::string& adUnitId, const sdk::MaxAdInfo& adInfo);
  // Main thread. The "google_dma" sharing options: "eea" = isEurArea as given, and the two
  // flags ('1' is on, anything else off) as "1" or "0". The overall sharing switch stays unset.
  void AdjustUpdateOption(const std::string& isEurArea, char isAdsPersonalized, char isAdUserData);

 protected:
  void Awake() override;
};

}  // namespace game
