// Stand-in for the GameAnalytics SDK: initialisation; design, progression, resource and ad
// events; impression-level revenue subscriptions; and error events, including the log-based
// error reporting that turns exception-level log entries into error events.
//
// Like the real SDK, it drops design, progression, resource and ad events (with a warning)
// until Initialize has run; error events are always sent. Main thread only.
#pragma once

#include <optional>
#include <string_view>

#include "sdk/analytics/AdValues.h"

namespace sdk {

enum class GAErrorSeverity { kDebug, kInfo, kWarning, kError, kCritical };
enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAResourceFlowType { Source, Sink };
enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

class GameAnalytics {
 public:
  // Reads the game key and secret from the settings (never logged). Calling it twice is harmless.
  static void Initialize();
  static bool IsInitialized();

  static void NewDesignEvent(std::string_view eventId);
  // A second progression name and a score are optional, as in the SDK's overloads.
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                  std::optional<std::string_view> progression02 = std::nullopt,
                                  std::optional<int> score = std::nullopt);
  static void NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount,
                               std::string_view itemType, std::string_view itemId);
  static void NewAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName,
                         std::string_view adPlacement);

  // Impression-level revenue: once subscribed, the SDK reports every paid impression of that
  // network (MAX: every ad unit; AdMob: the one ad unit) as an "impression" event. Subscribing
  // again is harmless.
  static void SubscribeMaxImpressions();
  static void SubscribeAdMobImpressions(std::string_view adUnitId);
  // Called by the ad SDK stand-ins for each paid impression; reported only when subscribed.
  static void ReportMaxImpression(const MaxAdInfo& info);
  static void ReportAdMobImpression(std::string_view adUnitId, const AdValue& value);

  static void NewErrorEvent(GAErrorSeverity severity, std::string_view message);
  // What the SDK does with a log entry it captured: exceptions become critical errors,
  // errors become errors, anything else is ignored.
  enum class LogType { kLog, kWarning, kError, kException };
  static void HandleLog(std::string_view message, std::string_view stackTrace, LogType type);

  static const char* SeverityName(GAErrorSeverity severity);
  static const char* Name(GAProgressionStatus status);
  static const char* Name(GAResourceFlowType flow);
  static const char* Name(GAAdAction action);
  static const char* Name(GAAdType type);
};

}  // namespace sdk
