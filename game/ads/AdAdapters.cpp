#include "game/ads/AdAdapters.h"

namespace game {

const char* Name(AdmobPosition p) {
  static const char* const kNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                       "BottomLeft", "BottomRight", "Center"};
  return kNames[static_cast<int>(p)];
}
const char* Name(MaxPosition p) {
  static const char* const kNames[] = {"TopLeft",    "TopCenter",    "TopRight",
                                       "Centered",   "CenterLeft",   "CenterRight",
                                       "BottomLeft", "BottomCenter", "BottomRight"};
  return kNames[static_cast<int>(p)];
}
const char* Name(AdmobBannerSize s) {
  static const char* const kNames[] = {"Banner", "SmartBanner", "AdaptiveLandscape"};
  return kNames[static_cast<int>(s)];
}

}  // namespace game
