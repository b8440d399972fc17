// What the simulated player does with a full-screen ad (the script's `ads watch|close|fail`):
// watch it to the end, close it early (no reward), or the network fails to show it.
#pragma once

namespace sdk {

enum class FullScreenAdAction { kWatch, kClose, kFail };

// Main thread only: an SDK thread that needs the answer is given it at the call.
struct SimulatedPlayer {
  // Applies to every following full-screen ad until changed; watch by default.
  static void Set(FullScreenAdAction action);
  static FullScreenAdAction NextFullScreenAd();
  static const char* Name(FullScreenAdAction action);
};

}  // namespace sdk
