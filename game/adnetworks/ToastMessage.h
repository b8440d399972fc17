// The small in-game notice ("No Ad Available!"): a copy of the "ToastMessagePrefab"
// template on the overlay canvas, destroyed after its lifetime. Main thread only.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace game {

class ToastMessage {
 public:
  enum class Position { top = 0, bottom = 1 };
  enum class Time { threeSecond = 0, twoSecond = 1, oneSecond = 2 };

  // At the bottom for one second.
  static void ShowMessage(const std::string& message);
  static void ShowMessage(const std::string& message, float seconds);
  static void ShowMessage(const std::string& message, Position position, Time time);

  // Top: anchors (0.5, 1), anchored position (0.5, -100); bottom: (0.5, 0) and (0.5, 100).
  static void SetPosition(engine::RectTransform* rectangle, Position position);
  static void RemoveClone(engine::GameObject* copy, Time time);
  static void RemoveClone(engine::GameObject* copy, float seconds);
  static float Seconds(Time time);

 private:
  // Makes the copy with its label set and its panel placed; null when the template is missing.
  static engine::GameObject* MakeCopy(const std::string& message, Position position);
};

}  // namespace game
