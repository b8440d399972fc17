/*
 * Builds UI elements as game objects and lays them out through Place, which sets anchors,
 * position, size and pivot together. Panels and labels start at their parent's centre, and callers
 * usually place them again. Buttons and decor are panels with click handling added or raycasting
 * switched off.
 */
#include "scenes/ui_kit.h"

namespace scenes::ui {

GameObject* MakeCanvas(const std::string& name, int sortingOrder, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->sortingOrder(sortingOrder);
  go->AddComponent<engine::RectTransform>();
  return go;
}

engine::RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                             Vector2 size, Vector2 pivot) {
  auto* rt = go->GetComponent<engine::RectTransform>();
  // Reusing the transform lets an element be placed repeatedly; the last call wins.
  if (!rt) rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->anchoredPosition(position);
  rt->sizeDelta(size);
  rt->pivot(pivot);
  return rt;
}

engine::RectTransform* Stretch(GameObject* go) {
  return Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}
engine::RectTransform* StretchAboveBanner(GameObject* go) {
  // With the anchors at the parent's corners, the size is added to the parent's. For a 1080-high
  // parent the height is 940 and the centre moves up 70, so the bottom edge rises 140 and the top
  // stays put.
  return Place(go, {0, 0}, {1, 1}, {0, kBottomBannerStrip / 2}, {0, -kBottomBannerStrip});
}

GameObject* MakePanel(engine::Transform* parent, const std::string& name, Color color, Vector2 size,
                      const std::string& sprite) {
  GameObject* go = GameObject::Create(name, parent);
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  auto* image = go->AddComponent<engine::Image>();
  image->color(color);
  if (!sprite.empty()) image->sprite(sprite);
  return go;
}

GameObject* MakeLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                      int fontSize, Color color, Vector2 size, engine::TextAnchor alignment) {
  GameObject* go = GameObject::Create(name, parent);
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text(text);
  label->fontSize(fontSize);
  label->color(color);
  label->alignment(alignment);
  // Text lies over buttons, and must not take the click meant for the button under it.
  label->raycastTarget(false);
  return go;
}

GameObject* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                       Color color, Vector2 size, int fontSize) {
  GameObject* go = MakePanel(parent, name, color, size, "rounded");
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic(go->GetComponent<engine::Image>());
  GameObject* text = MakeLabel(go->transform(), "Text", label, fontSize, Color::white(), size);
  // Stretching makes the label follow the button when a caller later resizes it with Place.
  Stretch(text);
  return go;
}

GameObject* MakeDecor(engine::Transform* parent, const std::string& name, Color color, Vector2 position,
                      Vector2 size, const std::string& sprite) {
  GameObject* g = MakePanel(parent, name, color, size, sprite);
  Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  g->GetComponent<engine::Image>()->raycastTarget(false);
  return g;
}

}  // namespace scenes::ui
