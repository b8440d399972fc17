// The round minimap: the children of a marker object are drawn as icons around the player,
// north-up or turning with the player. Markers beyond the radius sit on the rim, or are
// hidden when the switch says so (free roaming hides far-away zones).
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace kit {

// Optional on a marker object: how its icon looks.
class MinimapMarker : public engine::Component {
 public:
  engine::Color color{1, 0.8f, 0.1f, 1};
  std::string sprite = "circle";
  float iconSize = 26;  // canvas units
};

// On a UI element (its RectTransform is the map's disc).
class Minimap : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;  // the player
  engine::Handle<engine::GameObject> markerRoot;
  float radius = 150;  // metres from the centre to the rim
  bool rotateWithTarget = true;

  bool hideMarkersOutsideRadius() const { return hideOutside_; }
  void SetHideMarkersOutsideRadius(bool hide) { hideOutside_ = hide; }

  // Where a marker's icon is, in canvas units from the map's centre, and whether it shows.
  bool IsMarkerShown(const engine::GameObject* marker) const;
  engine::Vector2 MarkerPosition(const engine::GameObject* marker) const;

 protected:
  void LateUpdate() override;

 private:
  struct Icon {
    engine::Handle<engine::GameObject> marker;
    engine::Handle<engine::GameObject> icon;
  };
  const Icon* Find(const engine::GameObject* marker) const;
  std::vector<Icon> icons_;
  bool hideOutside_ = false;
};

}  // namespace kit
