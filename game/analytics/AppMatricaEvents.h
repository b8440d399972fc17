// AppMetrica's side of the event vocabulary: a list of texts becomes one nested JSON
// event, and ad placements are reported by format and name.
#pragma once

#include <string>
#include <vector>

namespace game {

class AppMatricaEvents {
 public:
  // Placement-event formats; the member name is sent as text.
  enum class AdFormat {
    Admob_Banner = 0,
    Max_Banner = 1,
    Admob_SquareBanner = 2,
    Max_MREC = 3,
    Admob_Interstitial = 4,
    Max_Interstitial = 5,
    Admob_Rewarded = 6,
    Max_Rewarded = 7,
    AppOpen = 8
  };
  enum class AnalyticsType { Extra = 0, GameEvents = 1 };

  static const char* Name(AdFormat format);
  static const char* Name(AnalyticsType type);

  // {"A":{"B":"C"}} for the texts A, B, C; one text gives "A". Texts are escaped as JSON
  // strings, so a quote or a backslash in a caller's text cannot break the document.
  static std::string GetJsonFromParams(const std::vector<std::string>& data);
  // The event "GameEvents" with the JSON of `data` (nothing for an empty list), then a flush.
  static void Log_Design_Event(const std::vector<std::string>& data);
  static void Log_Progression_Event(const std::vector<std::string>& data);
  // The event "Ads_Placements" with {"<format>":"<placement name>"}, then a flush.
  static void Log_AppMatrica_Ad_Event(AdFormat AdType, const std::string& EventName);
};

}  // namespace game
