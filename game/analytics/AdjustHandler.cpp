/*
 * Passes ad revenue and the user's consent choices on to the Adjust SDK. Each method builds one
 * SDK object, fills it and hands it over in a single call.
 */
#include "game/analytics/AdjustHandler.h"

#include "game/analytics/AppmetricaAnalytics.h"
#include "sdk/analytics/Adjust.h"

namespace game {

engine::Handle<AdjustHandler> AdjustHandler::Instance;

void AdjustHandler::Awake() {
  // The handler that woke last is the one others reach.
  Instance = this;
}

void AdjustHandler::SendAdmobRevEvent(const sdk::AdValue& adValue) {
  sdk::AdjustAdRevenue revenue("admob_sdk");
  revenue.SetRevenue(AdMobRevenue(adValue), "USD");
  sdk::Adjust::TrackAdRevenue(revenue);
}

void AdjustHandler::SendMaxRevEvent(const std::string& /*adUnitId*/, const sdk::MaxAdInfo& adInfo) {
  sdk::AdjustAdRevenue revenue("applovin_max_sdk");
  revenue.SetRevenue(adInfo.revenue, "USD");
  revenue.adRevenueNetwork = adInfo.networkName;
  // Joins format and unit id, so format "BANNER" and unit "abc" are reported as "BANNER_abc".
  revenue.adRevenueUnit = adInfo.adFormat + "_" + adInfo.adUnitIdentifier;
  sdk::Adjust::TrackAdRevenue(revenue);
}

void AdjustHandler::AdjustUpdateOption(const std::string& isEurArea, char isAdsPersonalized,
                                       char isAdUserData) {
  // Only the character '1' counts as consent; any other value is stored and sent as 0.
  AdsPersonalized = isAdsPersonalized == '1' ? 1 : 0;
  AdUserData = isAdUserData == '1' ? 1 : 0;
  sdk::AdjustThirdPartySharing sharing;
  // Sent exactly as passed in, unlike the two flags below.
  sharing.AddGranularOption("google_dma", "eea", isEurArea);
  sharing.AddGranularOption("google_dma", "ad_personalization", std::to_string(AdsPersonalized));
  sharing.AddGranularOption("google_dma", "ad_user_data", std::to_string(AdUserData));
  sdk::Adjust::TrackThirdPartySharing(sharing);
}

}  // namespace game
