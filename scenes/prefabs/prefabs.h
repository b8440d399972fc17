// Prefab factories the scene builders use directly (each is also registered by name).
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

// Canvas sorting orders: scene UI 0, the ad-break panel above it, the overlay on top.
inline constexpr int kAdBreakCanvasOrder = 500;
// The consent form: above the game and its overlay, below full-screen ads.
inline constexpr int kConsentFormCanvasOrder = 20000;

// The free-mode ad-break panel ("AdBreakPanel").
engine::GameObject* MakeAdBreakPanel();
// The settings panel (hidden), named "SettingsPanel"; the gameplay variant has two tabs.
engine::GameObject* MakeSettingsPanel(engine::Transform* canvas, bool gameplay);

// The rating prompt the hub opens after some levels, with its long-lived controller
// ("RateUsController", the prompt "RateUsPrompt" its first child, hidden).
engine::GameObject* MakeRatingPrompt(engine::Transform* overlay);
// The menu's five-star rating panel: "RateUs" holding the hidden "rateUsBG".
engine::GameObject* MakeRateUsPanel(engine::Transform* canvas);
// The consent service's form in the window ("ConsentFormCanvas"), shown while it asks a person.
engine::GameObject* MakeConsentForm();

// A side view of truck or tanker `index` (0-based) in its own colours, in a box of `size`.
engine::GameObject* MakeVehicleIcon(engine::Transform* parent, const std::string& name, int index,
                                    bool tanker, engine::Vector2 size);
// The try-a-truck roll (hidden): ten trucks flashing by, the pick, and its Drive button.
engine::GameObject* MakeTryTruckPanel(engine::Transform* parent, const std::string& name);

}  // namespace scenes
