// Stand-in for the store's in-app review service: a review-flow request that yields a review
// ticket or an error, and a launch of the flow with that ticket that completes with or
// without an error. Both answer on the service's own worker thread and reach the main thread
// in a later frame, as the real client does.
//
// Settings: "ReviewRequestResult" and "ReviewLaunchResult" ("success", or an error code:
// "PLAY_STORE_NOT_FOUND", "NETWORK_ERROR", "INVALID_REQUEST", "INTERNAL_ERROR", ...; default
// "success"), "ReviewLatencySeconds" (default 0.2). Offline, a request fails with
// "NETWORK_ERROR" whatever the setting says. Main thread only; each call is traced (kind
// "review").
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sdk {

// What a successful request hands back; launching needs it.
struct ReviewInfo {
  long ticket = 0;
};

struct ReviewResult {
  bool ok = false;
  std::string error;  // the error code when !ok
  ReviewInfo info;    // for a request that succeeded
};

class ReviewManager {
 public:
  ReviewManager();
  ~ReviewManager();
  ReviewManager(const ReviewManager&) = delete;
  ReviewManager& operator=(const ReviewManager&) = delete;

  // Each callback runs once, on the main thread, in a later frame.
  void RequestReviewFlow(std::function<void(ReviewResult)> done);
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewResult)> done);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdk
