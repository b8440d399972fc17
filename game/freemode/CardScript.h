// The HUD card of one card vehicle (truck 9, truck 10, tanker 5). A card picked up in the
// world flies in from where it was, turns over at the screen centre with the new count,
// and shrinks into the small counter card; the fifth plays the unlock sequence, whose end
// gives the player the vehicle.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"

namespace engine {
class RectTransform;
}

namespace game {

class CardScript : public engine::Component {
 public:
  static constexpr int kCardsToUnlock = 5;
  static constexpr engine::Vector2 kParked{1700, 0};  // off screen, where the card waits

  // ---- scene data ----
  std::string PrefString;        // the vehicle's count key ("Truck9Count", ...)
  std::string UnlockPrefString;  // the vehicle's lock key ("Vehicle9", ...)
  engine::Handle<engine::Text> CardCurrentCounterText, CardRemainCounterText;
  engine::Handle<engine::RectTransform> CollectCounterCard;  // the small counter card
  engine::Handle<engine::Text> CollectCounterText;
  engine::Handle<engine::GameObject> TruckUnlockPanel;  // its image fades in
  std::vector<engine::Handle<engine::GameObject>> emptyCard, FilledCard;
  engine::Handle<engine::GameObject> FinalCard;
  std::vector<engine::Handle<engine::GameObject>> extraObject;
  engine::Handle<engine::RectTransform> rectTransform;  // its own, unless set

  int count() const;
  bool unlocked() const;
  bool unlockRunning() const { return unlocking_; }

  // A card of this vehicle was picked up: count it and fly it in from where the card stands
  // (the caller has put it there).
  void Doanimate();
  // The end of the fly: park the card and show the count on the counter card.
  void PickCardComplete();
  // The unlock panel's buttons and the video button's effect.
  void WatchVideoUnlockPanel();
  void NoThanksUnlockPanel();
  void DoWatchVideoUnlockPanel();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine UnlockTruckPanel();
  void ShowCounts(int n);
  bool unlocking_ = false;
};

}  // namespace game
