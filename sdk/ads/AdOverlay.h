// What the simulated AdMob SDK puts on the screen, as UI of its own above the game: banners on
// the "AdmobBanners" canvas (above every scene's canvas and the game's overlay, below
// full-screen ads), and the full-screen ad and the ad inspector on the "AdmobFullScreen"
// canvas above everything. The window draws and hit-tests them like any canvas, so the
// mouse answers them; a full-screen ad swallows every touch while it shows.
//
// Full-screen ad: a card naming the format and the unit, the ad's body (a click is an ad
// click), a close button ("Close", hidden for an interstitial until its close time), and for
// a rewarded video the countdown to the reward. Object paths for scripts:
// "AdmobFullScreen/Ad/Close", "AdmobFullScreen/Inspector/Close", "AdmobBanners/Banner1".
// Main thread only; it reads the SDK's state (AdmobSimulator) and changes nothing there
// except through the buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"

namespace sdk::admob {

// Canvas units of the 1920x1080 reference canvas per density-independent pixel: a landscape
// phone's 411 dp tall screen.
inline constexpr float kCanvasUnitsPerDp = 2.5f;
inline constexpr int kBannerSortingOrder = 1500;
inline constexpr int kFullScreenSortingOrder = 30000;

class AdOverlay {
 public:
  // Rebuilds what shows from the SDK's state (after a banner or full-screen change).
  void Sync();
  // Every frame: the countdown and the close button's time.
  void Tick();

 private:
  void EnsureObjects();
  void SyncBanners();
  void SyncFullScreen();
  void SyncInspector();

  engine::Handle<engine::GameObject> bannerCanvas_, fullCanvas_, ad_, inspector_;
  engine::Handle<engine::GameObject> title_, unit_, countdown_, close_, inspectorText_;
  std::vector<engine::Handle<engine::GameObject>> banners_;
  std::vector<uint64_t> bannerIds_;
};

}  // namespace sdk::admob
