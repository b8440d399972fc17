// The five-star panel a menu button opens: four or five stars offer Submit, which opens the
// game's store page and remembers ("RateUs" = 1) that the player rated.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/color.h"
#include "engine/ui/selectable.h"

namespace game {

class RateUs : public engine::Component {
 public:
  static engine::Handle<RateUs> instance;

  // The looks of an empty and a filled star button.
  engine::Color star{0.35f, 0.37f, 0.42f, 1}, FilledStar{1, 0.8f, 0.2f, 1};
  std::vector<engine::Handle<engine::Button>> Stars;
  engine::Handle<engine::GameObject> ThanksButton, SubmitButton, MainPanel;

  void OpenRateUs();
  void Rate(int value);
  void Thanks();
  void Close();
  void Submit();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
