// What the simulated MAX SDK puts on the screen, as UI of its own above the game: its banner
// and MREC on the "MaxBanners" canvas (with AdMob's banners, below full-screen ads) and its
// full-screen ad on "MaxFullScreen" above everything: the format and unit, the countdown of a
// rewarded video and, for a person at the window, the close button ("MaxFullScreen/Ad/Close").
// Main thread only; it reads the SDK's state (MaxSimulator) and changes nothing there except
// through the close button.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace sdk::max {

class MaxOverlay {
 public:
  // Rebuilds what shows from the SDK's state (after a view or full-screen change).
  void Sync();
  // Every frame: the countdown and the close button.
  void Tick();

 private:
  void EnsureObjects();
  engine::Handle<engine::GameObject> bannerCanvas_, fullCanvas_, ad_, title_, unit_, countdown_, close_;
  std::vector<engine::Handle<engine::GameObject>> views_;
  std::string viewsKey_;
};

}  // namespace sdk::max
