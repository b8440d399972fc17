// Stand-in for the GameAnalytics SDK: initialisation and error events, including the
// log-based error reporting that turns exception-level log entries into error events.
#pragma once

#include <string_view>

namespace sdk {

enum class GAErrorSeverity { kDebug, kInfo, kWarning, kError, kCritical };

class GameAnalytics {
 public:
  // Reads the game key and secret from the settings (never logged). Calling it twice is harmless.
  static void Initialize();
  static bool IsInitialized();
  static void NewErrorEvent(GAErrorSeverity severity, std::string_view message);
  // What the SDK does with a log entry it captured: exceptions become critical errors,
  // errors become errors, anything else is ignored.
  enum class LogType { kLog, kWarning, kError, kException };
  static void HandleLog(std::string_view message, std::string_view stackTrace, LogType type);
  static const char* SeverityName(GAErrorSeverity severity);
};

}  // namespace sdk
