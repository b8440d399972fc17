// Stand-in for the AppMetrica SDK: custom events with JSON parameters held in a buffer
// until it is sent, error reports, and the activation that starts it.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

struct AppMetricaConfig {
  std::string apiKey;  // a setting; never logged
  bool logs = false;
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
  static void ReportError(std::string_view condition, std::string_view message, std::string_view stackTrace);
  static size_t bufferedEvents();
};

}  // namespace sdk
