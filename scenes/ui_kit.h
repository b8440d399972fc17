// Building blocks for the scene builders' UI: what a scene editor would hold as laid-out
// panels, labels and buttons. Art is generated: coloured shapes and text.
#pragma once

#include <string>
#include <utility>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace scenes::ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// A root canvas (1920x1080 reference) with the given sorting order.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, engine::Transform* parent = nullptr);

// Places an element: anchors, anchored position, size and pivot.
engine::RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                             Vector2 size, Vector2 pivot = {0.5f, 0.5f});
// Stretches an element over its parent.
engine::RectTransform* Stretch(GameObject* go);
// The strip along the bottom of the screen where the menus' banners show (an adaptive banner
// spans the width): buttons kept above it stay pressable while a banner is up.
inline constexpr float kBottomBannerStrip = 140;
// Stretches an element over its parent above that strip.
engine::RectTransform* StretchAboveBanner(GameObject* go);

// A coloured rectangle at the parent's centre (place it afterwards).
GameObject* MakePanel(engine::Transform* parent, const std::string& name, Color color,
                      Vector2 size = {400, 300}, const std::string& sprite = "");
GameObject* MakeLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                      int fontSize = 40, Color color = Color::white(), Vector2 size = {600, 80},
                      engine::TextAnchor alignment = engine::TextAnchor::kMiddleCenter);
// A coloured shape centred at `position` in its parent that touches pass through (art).
GameObject* MakeDecor(engine::Transform* parent, const std::string& name, Color color, Vector2 position,
                      Vector2 size, const std::string& sprite = "");
// A button with a child label named "Text".
GameObject* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                       Color color = {0.16f, 0.45f, 0.85f, 1}, Vector2 size = {360, 110}, int fontSize = 44);

// Adds a click listener to the button on `button` (which must carry one).
template <class F>
void OnClick(GameObject* button, F fn) {
  button->GetComponent<engine::Button>()->onClick.AddListener(std::move(fn));
}

// Binds a click to a controller's handler; a click after the controller is gone does nothing.
template <class C>
void Bind(GameObject* button, C* controller, void (C::*handler)()) {
  engine::Handle<C> c = controller;
  OnClick(button, [c, handler] {
    if (c) (c.get()->*handler)();
  });
}

}  // namespace scenes::ui
