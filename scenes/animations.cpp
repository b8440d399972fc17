/*
 * Fills in the animators that make panels slide, buttons pulse and coin bursts replay. SlideIn and
 * MakeCoinBurst are templates in the header: they add the component of the chosen type and leave
 * the work that does not depend on it to SetUpSlide and MakeCoins here. Nothing moves in these
 * functions; they set values or hook a listener, and the components act on them later.
 */
#include "scenes/animations.h"

#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/CoinAnim.h"
#include "game/ui/EasyUIAnimate.h"
#include "game/ui/OnEnableEvent.h"
#include "game/ui/UIAnimator.h"
#include "scenes/ui_kit.h"

namespace scenes {

// The position the element has now becomes the end of the slide, and an axis whose offset is 0 is
// not animated.
void detail::SetUpSlide(game::UIAnimator* a, engine::Vector2 from, float seconds) {
  auto* rt = a->GetComponent<engine::RectTransform>();
  engine::Vector2 home = rt ? rt->anchoredPosition() : engine::Vector2{};
  a->MoveInX = from.x != 0;
  a->MoveInY = from.y != 0;
  a->StartX = home.x + from.x;
  a->EndX = home.x;
  a->StartY = home.y + from.y;
  a->EndY = home.y;
  a->XEasy = a->YEasy = engine::Ease::kOutBack;
  a->time = seconds;
}

game::EasyUIAnimate* Breathe(engine::GameObject* element, float to, float seconds) {
  auto* a = element->AddComponent<game::EasyUIAnimate>();
  a->Scale = a->PopingEffect = true;
  a->StartScale = 1;
  a->EndScale = to;
  a->ScaleTime = seconds;
  a->ScaleEase = engine::Ease::kInOutSine;
  return a;
}

namespace detail {
// Built switched off, so its burst wakes only when the screen shows it.
engine::GameObject* MakeCoins(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                              int coins, float coinSize) {
  engine::GameObject* burst = engine::GameObject::Create(name, parent);
  ui::Place(burst, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {10, 10});
  for (int i = 0; i < coins; ++i) {
    engine::GameObject* coin =
        ui::MakePanel(burst->transform(), "Coin", {1, 0.8f, 0.12f, 1}, {coinSize, coinSize}, "circle");
    coin->GetComponent<engine::Image>()->raycastTarget(false);
  }
  burst->SetActive(false);
  return burst;
}
}  // namespace detail

void PlayWhenShown(engine::GameObject* shown, engine::GameObject* burst) {
  engine::Handle<engine::GameObject> b = burst;
  shown->AddComponent<game::OnEnableEvent>()->m_MyEvent.AddListener([b] {
    if (!b) return;
    // A burst still on from the last showing must go off first, or switching it on would change
    // nothing.
    b->SetActive(false);
    b->SetActive(true);
  });
}

}  // namespace scenes
