#include "game/ui/CoinAnim.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/state/SoundManager.h"

namespace game {

using engine::Handle;
using engine::Transform;
using engine::Tween;
using engine::Vector3;

namespace {
constexpr float kScatterSeconds = 0.3f;

void SetActive(Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

Vector3 CoinBurst::PlaceOf(Transform* t) {
  if (auto* rt = t->gameObject()->GetComponent<engine::RectTransform>()) {
    engine::Vector2 p = rt->position();
    return {p.x, p.y, 0};
  }
  return t->position();
}

engine::TweenHandle CoinBurst::MoveTo(Transform* coin, Vector3 target, float seconds) {
  auto* rt = coin->gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return Tween::Move(coin, target, seconds);
  engine::Vector2 home = rt->anchoredPosition();
  rt->position({target.x, target.y});
  engine::Vector2 there = rt->anchoredPosition();
  rt->anchoredPosition(home);
  return Tween::AnchorPos(rt, there, seconds);
}

void CoinBurst::HideCoin(engine::GameObject* child) {
  if (child) child->SetActive(false);
}

void CoinBurst::OnEnable() {
  // A burst switched off mid-flight leaves its coins' tweens running: stop them, or the old
  // flights would fight the new ones.
  for (Transform* coin : Coins())
    Tween::KillTarget(coin);
  ++bursts_;
  StartRoutine(Burst());
}

std::vector<Transform*> CoinBurst::Coins() const {
  return transform()->children();
}

void CoinBurst::Recentre() {
  for (Transform* coin : Coins()) {
    coin->gameObject()->SetActive(true);
    if (auto* rt = coin->gameObject()->GetComponent<engine::RectTransform>())
      rt->localPosition({0, 0});
    else
      coin->localPosition(Vector3::zero());
  }
}

void CoinBurst::Scatter(int aLow, int aHigh, int bLow, int bHigh) {
  Vector3 centre = PlaceOf(transform());
  for (Transform* coin : Coins()) {
    coin->gameObject()->SetActive(true);
    float a = static_cast<float>(engine::Random::Range(aLow, aHigh));
    float b = static_cast<float>(engine::Random::Range(bLow, bHigh));
    MoveTo(coin, {centre.x + a, centre.y + b, centre.z + 1}, kScatterSeconds)
        .SetEase(engine::Ease::kInOutFlash)
        .SetIgnoreTimeScale();
  }
}

void CoinBurst::FlyIn(Transform* coin, Vector3 target) {
  float r = engine::Random::value();
  float seconds = r <= 0.5f ? r : 0.3f;
  Handle<CoinBurst> self = this;
  Handle<engine::GameObject> go = coin->gameObject();
  // One in-out flash step, so the flight lands on the counter (the flash's default step
  // count would stop it a third of the way there). One step is the in-out quad curve
  // exactly, and that is cheaper to evaluate each frame.
  MoveTo(coin, target, seconds).SetEase(engine::Ease::kInOutQuad).SetIgnoreTimeScale().OnComplete([self, go] {
    if (self && go) self->HideCoin(go.get());
  });
}

engine::Routine CoinAnim::Burst() {
  Scatter(-30, 30, -30, 30);
  co_await engine::Wait(0.5);
  if (!upperCoinPos) co_return;
  Vector3 target = PlaceOf(upperCoinPos->transform());
  for (Transform* coin : Coins())
    FlyIn(coin, target);
}

engine::Routine CoinAnim1::Burst() {
  if (SoundManager* s = SoundManager::instance.get()) s->PlayCoinsCollectSound();
  Recentre();
  Scatter(-3, 3, -3, 3);
  co_await engine::Wait(0.5);
  if (upperCoinPos) {
    Vector3 target = PlaceOf(upperCoinPos->transform());
    for (Transform* coin : Coins())
      FlyIn(coin, target);
  }
  co_await engine::Wait(1.5);
  gameObject()->SetActive(false);
}

engine::Routine CoinAnimForGamePlay::Burst() {
  Recentre();
  SetActive(AudioS, true);
  // Coin k leaves at k x 0.02 s of game time, on a schedule from the start rather than a
  // chain of waits, so a frame's rounding never adds up.
  std::vector<Handle<engine::GameObject>> coins;
  for (Transform* coin : Coins())
    coins.push_back(coin->gameObject());
  double elapsed = 0;
  size_t launched = 0;
  while (launched < coins.size()) {
    while (launched < coins.size() && launched * kLaunchGap <= elapsed + 1e-4) {
      if (engine::GameObject* coin = coins[launched].get(); coin && upperCoinPos)
        FlyIn(coin->transform(), PlaceOf(upperCoinPos->transform()));
      ++launched;
    }
    if (launched >= coins.size()) break;
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  SetActive(AudioS, false);
  co_await engine::Wait(1);
  gameObject()->SetActive(false);
}

engine::Routine CoinAnimFreeModeReward::Burst() {
  Scatter(-1000, 1000, -200, 300);
  co_await engine::Wait(0.2);
  SetActive(AudioS, true);
  Handle<CoinBurst> self = this;
  float longest = 0;
  for (Transform* coin : Coins()) {
    Vector3 p = PlaceOf(coin);
    float c = static_cast<float>(engine::Random::Range(-1500, -1000));
    float seconds = engine::Random::Range(0.5f, 3.0f);
    longest = std::max(longest, seconds);
    Handle<engine::GameObject> go = coin->gameObject();
    MoveTo(coin, {2 * p.x, p.y + c, p.z + p.x}, seconds)
        .SetEase(engine::Ease::kLinear)
        .SetIgnoreTimeScale()
        .OnComplete([self, go] {
          if (self && go) self->HideCoin(go.get());
        });
  }
  // The sound lasts while the coins drift: switched off in the same step it would never be heard.
  co_await engine::WaitRealtime(longest);
  SetActive(AudioS, false);
}

}  // namespace game
