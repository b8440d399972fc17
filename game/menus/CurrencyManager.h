// A coin widget with two test buttons that play a rewarded video straight through one ad
// network, past the placement hub (for checking an adapter by hand). One per scene: a second
// one removes itself.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class CurrencyManager : public engine::Component {
 public:
  static engine::Handle<CurrencyManager> Instance;

  engine::Handle<engine::Text> CurrencyText;
  static constexpr int kTestReward = 10;

  // Adds Amount (may be negative) to the balance and shows it.
  void UpdateCurrencyAmount(int Amount);
  void TestRewardedCallMAX();
  void TestRewardedCallAdmob();
  void TestRewardedCallBack();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Refresh();
};

}  // namespace game
