// Stand-in for the connectivity checker: probes the internet at intervals and reports one
// of four statuses, with a notification on the main thread when the status changes.
//
// Settings: "ConnectivityProbeUrl" (empty: judge by the operating system's reachability
// alone, which is what a machine without a probe host can honestly say),
// "ConnectivityExpectedStatus" (default 204) and "ConnectivityExpectedBody" (when set, the
// body must contain it), "ConnectivityIntervalSeconds" (default 5). A probe that reaches a
// server but gets another answer is a walled garden (a captive portal). Under the engine's
// offline switch every probe reports no DNS connection.
#pragma once

#include <functional>

namespace sdk {

enum class ConnectivityStatus { PendingCheck, NoDNSConnection, WalledGarden, Connected };
const char* ConnectivityStatusName(ConnectivityStatus s);

class ConnectivityChecker {
 public:
  // Starts probing. stopOnSuccess: stop after the first connected probe;
  // interruptActiveChecks: drop a probe in flight and start a new one at once.
  static void StartChecking(bool stopOnSuccess, bool interruptActiveChecks);
  static void StopChecking();
  static ConnectivityStatus status();
  static int AddStatusChangedListener(std::function<void(ConnectivityStatus)> listener);
  static void RemoveStatusChangedListener(int id);
};

}  // namespace sdk
