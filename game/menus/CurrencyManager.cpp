/*
 * Shows the stored coin balance and changes it through the DataManager, which holds the only copy.
 * The test buttons ask one ad network directly for a rewarded video, whose callback adds a fixed
 * amount by the same path.
 */
#include "game/menus/CurrencyManager.h"

#include <string>

#include "engine/log.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"

namespace game {

engine::Handle<CurrencyManager> CurrencyManager::Instance;

void CurrencyManager::Awake() {
  if (Instance && Instance.get() != this) {
    // The first widget keeps the slot; a later one destroys its whole object, not just this
    // component.
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
}

void CurrencyManager::OnDestroy() {
  // A duplicate being destroyed must not clear the slot held by the first.
  if (Instance.get() == this) Instance = nullptr;
}

void CurrencyManager::Start() {
  Refresh();
}

void CurrencyManager::Refresh() {
  DataManager* data = DataManager::Instance.get();
  if (CurrencyText) CurrencyText->text(std::to_string(data ? data->TotalEarningGetSet() : 0));
}

void CurrencyManager::UpdateCurrencyAmount(int Amount) {
  // Through the persistent state: a write behind its cached field would be lost at its next write.
  DataManager* data = DataManager::Instance.get();
  if (!data) {
    engine::Log::Warning("CurrencyManager: no DataManager, the coins are lost");
    return;
  }
  data->TotalEarningGetSet(data->TotalEarningGetSet() + Amount);
  Refresh();
}

void CurrencyManager::TestRewardedCallMAX() {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (!hub || !hub->MAXManager) return;
  // The video ends later, perhaps after this widget is gone, so the callback holds a handle and
  // checks it.
  engine::Handle<CurrencyManager> self = this;
  hub->MAXManager->ShowRewardedAd([self] {
    if (self) self->TestRewardedCallBack();
  });
}

void CurrencyManager::TestRewardedCallAdmob() {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (!hub || !hub->AdmobManager) return;
  engine::Handle<CurrencyManager> self = this;
  hub->AdmobManager->ShowRewardedAd([self] {
    if (self) self->TestRewardedCallBack();
  });
}

void CurrencyManager::TestRewardedCallBack() {
  UpdateCurrencyAmount(kTestReward);
}

}  // namespace game
