// The rating prompt the hub opens after some levels (RemoteValues::RateUs decides when): the
// player picks a star count; a high enough count starts the store's in-app review. The prompt
// is the first child of the controller's object, which lives for the whole run.
#pragma once

#include <memory>
#include <optional>

#include "engine/object.h"
#include "engine/routine.h"
#include "game/ads/RemoteValues.h"
#include "sdk/review/ReviewManager.h"

namespace game {

class RateUsController : public RateUsPrompt {
 public:
  static engine::Handle<RateUsController> Instance;

  std::unique_ptr<sdk::ReviewManager> _reviewManager;
  std::optional<sdk::ReviewInfo> _playReviewInfo;
  int MinStarForStore = 4;

  // Opens the prompt unless "RateNow" is set.
  void RateUs() override;
  // The prompt's star buttons, 1 to 5.
  void RateUsStarNumberWise(int StarNum);
  void RateUsPressed();
  void CloseRateUs();
  // Opens this app's page in the store application.
  void RateUsToStore();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Review();
  engine::GameObject* Panel() const;
};

}  // namespace game
