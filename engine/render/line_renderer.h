// A line through points, drawn as a ribbon of a width and a colour: the route line that shows
// the way to the destination on the road. The desktop renderer draws every active, enabled
// one; it costs nothing headless.
//
//   line->SetPositions(corners);   // world points unless useWorldSpace is false
//   line->startWidth = line->endWidth = 1.2f;
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace engine {

class LineRenderer : public Component {
 public:
  enum class Alignment {
    kFlat,  // lies flat, facing up, at each point's height: a line painted on the road
    kView,  // turns its face to the camera, as a ribbon in the air
  };
  Alignment alignment = Alignment::kFlat;
  bool useWorldSpace = true;           // false: the points are in the object's space
  bool loop = false;                   // joins the last point back to the first
  float startWidth = 1, endWidth = 1;  // metres, along the line from the first point
  float widthMultiplier = 1;
  Color startColor = Color::white(), endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin or drops points from the end; negative counts as 0.
  void positionCount(int count);
  // An index outside 0..positionCount-1 is logged as a warning and ignored (Get gives zero).
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }
  // A point in the world, whatever the space.
  Vector3 WorldPosition(int index) const;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
