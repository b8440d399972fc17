// What the ad SDKs hand over with a paid impression, for the revenue reports.
#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// AdMob's paid value: an amount in micros (millionths) of the currency unit.
struct AdValue {
  std::string currencyCode;  // ISO 4217, as the network reports it
  int64_t valueMicros = 0;
};

// MAX's information about a paid impression.
struct MaxAdInfo {
  double revenue = 0;  // US dollars
  std::string networkName;
  std::string adUnitIdentifier;
  std::string adFormat;  // the SDK's format text ("BANNER", "INTER", "REWARDED", "MREC", "APPOPEN")
};

}  // namespace sdk
