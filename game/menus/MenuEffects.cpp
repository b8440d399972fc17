/*
 * Plays two menu motions each time their object is switched on, both on real time. A panel jumps
 * to an offset from its laid-out place and eases home; a coin burst scatters its children, sends
 * them to the target and then switches itself off.
 */
#include "game/menus/MenuEffects.h"

#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/state/SoundManager.h"

namespace game {

void PanelSlideIn::Awake() {
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    // Read once, before the first slide moves the element; read later, it could be a point halfway
    // through a slide.
    home_ = rt->anchoredPosition();
    homeKnown_ = true;
  }
}

void PanelSlideIn::OnEnable() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || !homeKnown_) return;
  // Reopening during a slide would otherwise leave two tweens moving the same panel.
  engine::Tween::KillTarget(rt);
  rt->anchoredPosition(home_ + offset);
  engine::Tween::AnchorPos(rt, home_, seconds).SetEase(engine::Ease::kOutBack).SetIgnoreTimeScale();
}

void MenuCoinBurst::OnEnable() {
  StartRoutine(Burst());
}

void MenuCoinBurst::OnDisable() {
  for (engine::Transform* coin : transform()->children())
    engine::Tween::KillTarget(coin);
}

engine::Routine MenuCoinBurst::Burst() {
  if (SoundManager* s = SoundManager::instance.get()) s->PlayCoinsCollectSound();
  std::vector<engine::RectTransform*> coins;
  for (engine::Transform* child : transform()->children())
    if (auto* rt = child->gameObject()->GetComponent<engine::RectTransform>()) {
      // The previous flight hid each coin as it landed.
      child->gameObject()->SetActive(true);
      rt->anchoredPosition({0, 0});
      engine::Tween::AnchorPos(
          rt, {engine::Random::Range(-260.0f, 260.0f), engine::Random::Range(-160.0f, 160.0f)}, 0.3f)
          .SetEase(engine::Ease::kOutQuad)
          .SetIgnoreTimeScale();
      coins.push_back(rt);
    }
  // Outlasts the 0.3 s scatter, so the two motions of a coin do not overlap.
  co_await engine::WaitRealtime(0.45);
  engine::RectTransform* goal = target ? target->GetComponent<engine::RectTransform>() : nullptr;
  float flight = 0.4f;
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::Handle<engine::GameObject> coin = coins[i]->gameObject();
    if (goal)
      engine::Tween::Move(coins[i]->transform(), {goal->position().x, goal->position().y, 0}, flight)
          .SetDelay(0.03f * static_cast<float>(i))
          .SetEase(engine::Ease::kInQuad)
          .SetIgnoreTimeScale()
          .OnComplete([coin] {
            if (coin) coin->SetActive(false);
          });
  }
  co_await engine::WaitRealtime(seconds - 0.45);
  gameObject()->SetActive(false);
}

}  // namespace game
