// Stand-in for the AppMetrica SDK: custom events with JSON parameters held in a buffer
// until it is sent, ad-revenue reports, error reports, and the activation that starts it.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

struct AppMetricaConfig {
  std::string apiKey;  // a setting; never logged
  bool logs = false;
};

// AppMetrica's own ad types, with the service's published values.
enum class AppMetricaAdType {
  Native = 0,
  Banner = 1,
  Rewarded = 2,
  Interstitial = 3,
  Mrec = 4,
  AppOpen = 5,
  Other = 6
};
const char* Name(AppMetricaAdType type);

// One ad-revenue record.
struct AdRevenue {
  double adRevenue = 0;
  std::string currency;  // ISO 4217
  AppMetricaAdType adType = AppMetricaAdType::Other;
  std::string adNetwork;
  std::string adUnitId;
  std::string adPlacementName;
};

class AppMetrica {
 public:
  // Starts the SDK; events reported before are kept and go out with the first flush.
  static void Activate(const AppMetricaConfig& config);
  static bool IsActivated();
  // Queues a custom event; `jsonParams` is sent as the SDK receives it (not re-parsed).
  static void ReportEvent(std::string_view name, std::string_view jsonParams = {});
  // Sends every buffered event now (recorded even when the buffer is empty).
  static void SendEventsBuffer();
  // Sends one ad-revenue record at once (revenue does not wait for the event buffer).
  static void ReportAdRevenue(const AdRevenue& revenue);
  static void ReportError(std::string_view condition, std::string_view message, std::string_view stackTrace);
  static size_t bufferedEvents();
};

}  // namespace sdk
