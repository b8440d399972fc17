// Stand-in for the Adjust SDK: ad-revenue records and third-party sharing options.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// One ad-revenue record; `source` names the mediation SDK ("admob_sdk", "applovin_max_sdk").
struct AdjustAdRevenue {
  explicit AdjustAdRevenue(std::string adSource) : source(std::move(adSource)) {}
  void SetRevenue(double amount, std::string currencyCode) {
    revenue = amount;
    currency = std::move(currencyCode);
  }
  std::string source;
  double revenue = 0;
  std::string currency;
  std::string adRevenueNetwork;
  std::string adRevenueUnit;
  std::string adRevenuePlacement;
};

// What the app tells Adjust about sharing data with partners.
struct AdjustThirdPartySharing {
  struct GranularOption {
    std::string partner, key, value;
  };
  // Unset leaves the overall sharing switch as it is.
  std::optional<bool> isEnabled;
  std::vector<GranularOption> granularOptions;
  void AddGranularOption(std::string partner, std::string key, std::string value) {
    granularOptions.push_back({std::move(partner), std::move(key), std::move(value)});
  }
};

class Adjust {
 public:
  static void TrackAdRevenue(const AdjustAdRevenue& revenue);
  static void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing);
};

}  // namespace sdk
