/*
 * Plays the pick-up of a vehicle card and, once enough are held, the sequence that unlocks the
 * vehicle. The count and the unlock live in the player preferences under this card's two keys, so
 * the shown texts are copies of what is saved. Doanimate saves the new count first, then starts
 * the flight that ends in PickCardComplete and, at the last card, the unlock routine. The unlock
 * is saved only at the end of that routine, and Start makes good a sequence that was cut short.
 */
#include "game/freemode/CardScript.h"

#include "engine/application.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/ads/RemoteValues.h"
#include "game/freemode/CardVehicles.h"
#include "game/run/RunChoices.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
using engine::Ease;
using engine::LoopType;
using engine::Tween;

// An unset handle is skipped, so a scene may leave out parts of the display.
void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void SetText(const engine::Handle<engine::Text>& t, const std::string& s) {
  if (t) t->text(s);
}

// The fly: grow at the centre while turning over, then off to the counter card.
constexpr float kStartScale = 0.3f, kFlyInSeconds = 1, kFlipSeconds = 0.3f;
// The hold is a delay from the pick-up, not from the card's arrival: it flies in for 1 s, rests
// until 2 s and reaches the counter at 3 s.
constexpr float kHoldSeconds = 2, kFlyOutSeconds = 1, kEndScale = 0.1f;
constexpr float kPulseScale = 1.5f, kPulseSeconds = 0.3f;
// The unlock sequence, from the fifth pick-up.
constexpr double kUnlockWait = 2.5, kPanelFade = 0.2, kSlotStep = 0.1, kBeforeMerge = 0.5, kMerge = 0.5;
}  // namespace

void CardScript::Awake() {
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

int CardScript::count() const {
  return engine::PlayerPrefs::GetInt(PrefString, 0);
}

// Only a stored 1 counts as unlocked; a missing key reads as 0.
bool CardScript::unlocked() const {
  return engine::PlayerPrefs::GetInt(UnlockPrefString, 0) == 1;
}

// The repair comes before the counter is filled and needs no pick-up to set it off. The counter is
// switched on only in free mode.
void CardScript::Start() {
  // A sequence cut short by leaving the scene left five cards and a locked vehicle: the
  // cards were earned, so the vehicle is given now.
  RepairCardUnlock(PrefString.c_str(), UnlockPrefString.c_str());
  if (engine::PlayerPrefs::GetInt("Mode", 0) == static_cast<int>(GameMode::Free)) {
    if (CollectCounterCard) CollectCounterCard->gameObject()->SetActive(true);
    SetText(CollectCounterText, std::to_string(count()));
  }
}

// With five cards to unlock, n = 3 shows "03" and "2 LEFT TO UNLOCK!".
void CardScript::ShowCounts(int n) {
  SetText(CardCurrentCounterText, "0" + std::to_string(n));
  SetText(CardRemainCounterText, std::to_string(kCardsToUnlock - n) + " LEFT TO UNLOCK!");
}

void CardScript::Doanimate() {
  int n = count() + 1;
  // Saved before anything moves, so leaving the scene during the flight does not lose the card.
  engine::PlayerPrefs::SetInt(PrefString, n);
  engine::PlayerPrefs::Save();
  ShowCounts(n);

  engine::Transform* t = transform();
  // A card still on its way from the previous pick-up gives way to this one.
  Tween::KillTarget(t);
  if (CollectCounterCard) {
    Tween::KillTarget(CollectCounterCard->transform());
    // A pulse stopped halfway would leave the counter swollen, and the next pulse would start from
    // that size.
    CollectCounterCard->transform()->localScale(engine::Vector3::one());
  }
  t->localScale(engine::Vector3::one() * kStartScale);
  t->localEulerAngles({0, 0, 0});
  Tween::Scale(t, 1, kFlyInSeconds).SetEase(Ease::kLinear);
  Tween::LocalMove(t, {0, 0, 0}, kFlyInSeconds).SetEase(Ease::kLinear);
  // Two yoyo loops turn the card to 180 degrees and back in 0.6 s, so it faces front again before
  // the fly-in ends.
  Tween::LocalRotate(t, {0, 180, 0}, kFlipSeconds).SetEase(Ease::kLinear).SetLoops(2, LoopType::kYoyo);

  // Without a counter card or a rect there is nowhere to fly to, and the card shrinks at the
  // centre.
  engine::Vector3 home{0, 0, 0};
  if (CollectCounterCard && rectTransform) {
    // The counter card's place, in the card's parent's units.
    engine::Vector2 p =
        CollectCounterCard->position() - rectTransform->position() + rectTransform->localPosition();
    home = {p.x, p.y, 0};
  }
  // The callback runs about 3 s later, when the card may be gone; the handle can be tested then, a
  // plain pointer could not.
  engine::Handle<CardScript> self = this;
  // This starts at 2 s, after the fly-in has ended at 1 s. If the fly-in outlasted the hold, two
  // tweens would write the same position.
  Tween::LocalMove(t, home, kFlyOutSeconds).SetDelay(kHoldSeconds).SetEase(Ease::kOutExpo);
  Tween::Scale(t, kEndScale, kFlyOutSeconds)
      .SetDelay(kHoldSeconds)
      .SetEase(Ease::kOutExpo)
      .OnComplete([self] {
        if (self) self->PickCardComplete();
      });
  if (CollectCounterCard)
    Tween::Scale(CollectCounterCard->transform(), kPulseScale, kPulseSeconds)
        .SetDelay(kHoldSeconds)
        .SetEase(Ease::kLinear)
        .SetLoops(2, LoopType::kYoyo);

  // The flag keeps a further pick-up from starting a second sequence while one is running.
  if (n >= kCardsToUnlock && !unlocking_) StartRoutine(UnlockTruckPanel());
}

// Undoes the shrink to 0.1 and parks the card for its next use. The counter changes only now, so
// the number rises as the card lands, and it is read from the preferences to include later
// pick-ups.
void CardScript::PickCardComplete() {
  transform()->localScale(engine::Vector3::one());
  if (rectTransform) rectTransform->localPosition(kParked);
  SetText(CollectCounterText, std::to_string(count()));
}

// The first wait ends at 2.5 s, while the card is still flying out. With five slots in each list
// the whole sequence takes 4.8 s.
engine::Routine CardScript::UnlockTruckPanel() {
  unlocking_ = true;
  co_await engine::Wait(kUnlockWait);
  if (TruckUnlockPanel) {
    TruckUnlockPanel->SetActive(true);
    if (auto* image = TruckUnlockPanel->GetComponent<engine::Image>()) {
      engine::Color c = image->color();
      // Made clear before the fade begins, so the panel does not flash at full strength.
      c.a = 0;
      image->color(c);
      Tween::Fade(image, 1, static_cast<float>(kPanelFade)).SetEase(Ease::kLinear);
    }
  }
  co_await engine::Wait(kPanelFade);
  for (auto& slot : emptyCard) {
    SetActive(slot, true);
    co_await engine::Wait(kSlotStep);
  }
  co_await engine::Wait(kSlotStep);
  for (auto& slot : FilledCard) {
    SetActive(slot, true);
    co_await engine::Wait(kSlotStep);
  }
  co_await engine::Wait(kBeforeMerge);
  for (auto& slot : emptyCard)
    if (slot)
      Tween::LocalMove(slot->transform(), {0, 0, 0}, static_cast<float>(kMerge)).SetEase(Ease::kOutExpo);
  if (FinalCard) {
    FinalCard->SetActive(true);
    // There is no wait between showing the card and shrinking it to nothing, so it is not seen at
    // full size before it grows.
    FinalCard->transform()->localScale(engine::Vector3::zero());
    Tween::Scale(FinalCard->transform(), 1, static_cast<float>(kMerge)).SetEase(Ease::kOutBounce);
  }
  // Lets the merge tweens finish before the extra objects appear.
  co_await engine::Wait(kMerge);
  for (auto& extra : extraObject)
    SetActive(extra, true);
  engine::PlayerPrefs::SetInt(UnlockPrefString, 1);
  engine::PlayerPrefs::Save();
  unlocking_ = false;
}

// Offline, only the click is heard and the panel stays open. Otherwise the panel closes right
// after the request, without waiting for a result.
void CardScript::WatchVideoUnlockPanel() {
  PlayClickSound();
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable) return;
  if (RemoteValues* hub = RemoteValues::Instance.get())
    hub->DirectControlled_Interstitial_Ad("FreeMode_Pick_All_Card_Unlock_Truck");
  DoWatchVideoUnlockPanel();
}

void CardScript::DoWatchVideoUnlockPanel() {
  SetActive(TruckUnlockPanel, false);
}

// Only hides the panel and touches no preference, so a saved unlock stays.
void CardScript::NoThanksUnlockPanel() {
  PlayClickSound();
  SetActive(TruckUnlockPanel, false);
}

}  // namespace game
