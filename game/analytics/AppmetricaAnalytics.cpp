/*
 * Converts the paid events of AdMob and MAX into AppMetrica ad-revenue records and reports them.
 * Both paths fill the same record: amount, currency, ad type from the shared table, network, unit
 * and lower-cased placement. They differ in where the amount, network and unit come from.
 */
#include "game/analytics/AppmetricaAnalytics.h"

#include <cctype>
#include <iterator>

namespace game {

namespace {
using sdk::AppMetricaAdType;

// Indexed by AdFormat. App-open maps to Other, not to AppMetrica's own AppOpen: keep it so,
// or app-open revenue moves to another row of the revenue reports.
constexpr AppMetricaAdType kAdTypes[] = {AppMetricaAdType::Banner,       AppMetricaAdType::Mrec,
                                         AppMetricaAdType::Interstitial, AppMetricaAdType::Rewarded,
                                         AppMetricaAdType::Other,        AppMetricaAdType::Native};

// Bytes from 0x80 up, such as parts of UTF-8 characters, pass through unchanged. The casts to
// unsigned char matter because std::tolower is undefined for negative values.
std::string AsciiLower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x80)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

double AdMobRevenue(const sdk::AdValue& value) {
  // 2,500 micros become about 0.0025. Widening to double on return keeps the float's rounding, so
  // dividing in double would change the reported amounts.
  float units = static_cast<float>(value.valueMicros) / 1000000.0f;
  return units;
}

sdk::AppMetricaAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
  auto index = static_cast<int>(format);
  // The check comes before the table read, so a number cast to AdFormat from outside 0 to 5 yields
  // Other.
  if (index < 0 || index >= static_cast<int>(std::size(kAdTypes))) return AppMetricaAdType::Other;
  return kAdTypes[index];
}

void AppmetricaAnalytics::ReportRevenue_Admob(const sdk::AdValue* adValue, AdFormat format,
                                              const std::string& adUnit, const std::string& PlacementName) {
  if (!adValue) return;
  sdk::AdRevenue revenue;
  revenue.adRevenue = AdMobRevenue(*adValue);
  revenue.currency = "USD";
  revenue.adType = GetAdType(format);
  revenue.adNetwork = "Admob_Native";
  revenue.adUnitId = adUnit;
  revenue.adPlacementName = AsciiLower(PlacementName);
  sdk::AppMetrica::ReportAdRevenue(revenue);
}

void AppmetricaAnalytics::ReportRevenue_Applovin(const sdk::MaxAdInfo* adInfo, AdFormat format,
                                                 const std::string& PlacementName) {
  if (!adInfo) return;
  sdk::AdRevenue revenue;
  // The amount is taken as it stands, with no micros conversion as on the AdMob path.
  revenue.adRevenue = adInfo->revenue;
  revenue.currency = "USD";
  revenue.adType = GetAdType(format);
  revenue.adNetwork = adInfo->networkName;
  revenue.adUnitId = adInfo->adUnitIdentifier;
  revenue.adPlacementName = AsciiLower(PlacementName);
  sdk::AppMetrica::ReportAdRevenue(revenue);
}

}  // namespace game
