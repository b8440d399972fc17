// AppMetrica's ad-revenue reports for the two networks' paid events.
#pragma once

#include <string>

#include "sdk/analytics/AdValues.h"
#include "sdk/analytics/AppMetrica.h"

namespace game {

class AppmetricaAnalytics {
 public:
  // The revenue formats the adapters report.
  enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5 };

  // Main thread. An AdMob paid value as revenue in US dollars (micros / 1,000,000 in single
  // precision, whatever currency the network named), network "Admob_Native", the placement
  // name lower-cased. Nothing is reported without a value.
  static void ReportRevenue_Admob(const sdk::AdValue* adValue, AdFormat format, const std::string& adUnit,
                                  const std::string& PlacementName);
  // Main thread. A MAX paid impression: its revenue, network and unit id, the placement name
  // lower-cased. Nothing is reported without ad information.
  static void ReportRevenue_Applovin(const sdk::MaxAdInfo* adInfo, AdFormat format,
                                     const std::string& PlacementName);
  // The AppMetrica ad type of a revenue format; app-open ads and unknown formats count as Other.
  static sdk::AppMetricaAdType GetAdType(AdFormat format);
};

// Micros of an AdMob paid value as currency units, computed in single precision as the
// networks' own reports are.
double AdMobRevenue(const sdk::AdValue& value);

}  // namespace game
