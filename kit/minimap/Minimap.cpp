/*
 * Pairs the marker root's children with icon objects and places each icon by its marker's offset
 * from the target. LateUpdate alone changes icons_: it drops entries whose marker is gone, builds
 * icons for new children under the map's own object, then moves them. The two query methods only
 * read that list, so they answer with the state the last LateUpdate left.
 */
#include "kit/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace kit {

const Minimap::Icon* Minimap::Find(const engine::GameObject* marker) const {
  for (auto& i : icons_)
    if (i.marker.get() == marker) return &i;
  return nullptr;
}

bool Minimap::IsMarkerShown(const engine::GameObject* marker) const {
  const Icon* i = Find(marker);
  return i && i->icon && i->icon->activeSelf();
}

engine::Vector2 Minimap::MarkerPosition(const engine::GameObject* marker) const {
  const Icon* i = Find(marker);
  if (!i || !i->icon) return {};
  auto* rt = i->icon->GetComponent<engine::RectTransform>();
  return rt ? rt->anchoredPosition() : engine::Vector2{};
}

void Minimap::LateUpdate() {
  // Done before the early return below, so icons of destroyed markers go even while no target is
  // set.
  std::erase_if(icons_, [](const Icon& i) {
    if (i.marker) return false;
    if (i.icon) engine::Destroy(i.icon.get());
    return true;
  });
  auto* disc = GetComponent<engine::RectTransform>();
  if (!target || !markerRoot || !disc || radius <= 0) return;
  float halfSize = std::min(disc->sizeDelta().x, disc->sizeDelta().y) * 0.5f;
  // A 200 by 240 disc has a half size of 100; with a radius of 150, a marker 75 m ahead lands 50
  // units up.
  float unitsPerMetre = halfSize / radius;
  engine::Vector3 centre = target->transform()->position();
  float yaw = rotateWithTarget ? target->transform()->eulerAngles().y * engine::kDegToRad : 0;
  float c = std::cos(yaw), s = std::sin(yaw);

  for (engine::Transform* child : markerRoot->transform()->children()) {
    engine::GameObject* marker = child->gameObject();
    const Icon* known = Find(marker);
    if (!known) {
      auto* look = marker->GetComponent<MinimapMarker>();
      engine::GameObject* icon = engine::GameObject::Create("Icon:" + marker->name(), transform());
      auto* rt = icon->AddComponent<engine::RectTransform>();
      float size = look ? look->iconSize : 26;
      rt->sizeDelta({size, size});
      auto* image = icon->AddComponent<engine::Image>();
      image->sprite(look ? look->sprite : "circle");
      image->color(look ? look->color : engine::Color{1, 0.8f, 0.1f, 1});
      image->raycastTarget(false);
      icons_.push_back({marker, icon});
      // Taken after the push, which may move the vector's storage.
      known = &icons_.back();
    }
    engine::GameObject* icon = known->icon.get();
    if (!icon) continue;
    engine::Vector3 d = child->position() - centre;
    // Turn the offset into the player's frame: forward is up on the map.
    float right = d.x * c - d.z * s;
    float ahead = d.x * s + d.z * c;
    float distance = std::sqrt(right * right + ahead * ahead);
    bool outside = distance > radius;
    bool shown = marker->activeInHierarchy() && !(outside && hideOutside_);
    icon->SetActive(shown);
    if (!shown) continue;
    // Scaling both parts keeps the direction: at 300 m with a radius of 150 they are halved, which
    // puts the icon on the rim.
    if (outside) {
      right *= radius / distance;
      ahead *= radius / distance;
    }
    icon->GetComponent<engine::RectTransform>()->anchoredPosition(
        {right * unitsPerMetre, ahead * unitsPerMetre});
  }
}

}  // namespace kit
