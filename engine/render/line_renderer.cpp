/*
 * Holds the points of a line and turns them into world positions on request. The checked accessors
 * log a bad index and carry on.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace engine {

void LineRenderer::positionCount(int count) {
  // The clamp comes before the cast, since a negative count would become a huge size.
  positions_.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("LineRenderer on \"" + name() + "\": no point " + std::to_string(index) + " of " +
                 std::to_string(positionCount()));
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("LineRenderer on \"" + name() + "\": no point " + std::to_string(index) + " of " +
                 std::to_string(positionCount()));
    return {};
  }
  return positions_[static_cast<size_t>(index)];
}

// The index is not checked here: callers must keep it within 0..positionCount-1.
Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = positions_[static_cast<size_t>(index)];
  return useWorldSpace ? p : transform()->TransformPoint(p);
}

}  // namespace engine
