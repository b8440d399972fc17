#include "game/ui/HideAfterTime.h"

#include "game/run/GamePlayManager.h"
#include "game/run/PlayerScript.h"

namespace game {

void HideAfterTime::OnEnable() {
  // A hide still pending from an earlier showing would cut this one short.
  CancelInvoke("Hide");
  Invoke("Hide", m_TimeOut, [this] { gameObject()->SetActive(false); });
  if (GamePlayManager* run = GamePlayManager::instance.get(); run && run->playerPrefab)
    LookAtTarget = run->playerPrefab;
  else if (PlayerScript* player = PlayerScript::instance.get())
    LookAtTarget = player->gameObject();
}

void HideAfterTime::Update() {
  if (LookAtTarget) transform()->LookAt(LookAtTarget->transform()->position());
}

}  // namespace game
