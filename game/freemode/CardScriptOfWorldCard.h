// A card of the free world (a trigger tagged "Card"): which vehicle it counts toward and
// the key that remembers it was collected, so it never shows again.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

class CardScriptOfWorldCard : public engine::Component {
 public:
  static constexpr int kTanker5 = 15;  // `TruckNo` of tanker 5's cards
  int TruckNo = 9;                     // 9, 10 or kTanker5
  std::string currentCardPrefString;   // the card's own collected key

  bool collected() const;
  // Stores the card as collected and hides it. True only the first time: the truck and its
  // tankers are several colliders and may all touch the card in one physics step, and the
  // card must count once.
  bool SetCollected();

 protected:
  void Start() override;
};

}  // namespace game
