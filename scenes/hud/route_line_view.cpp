/*
 * Turns the points of a route into flat quads, one for each pair of neighbouring points. The work
 * is done in a callback stored on the line, which keeps the quads as children of the drawer's
 * object and reuses them by index at the next change.
 */
#include "scenes/hud/route_line_view.h"

#include <cmath>
#include <string>

#include "engine/render/visual.h"
#include "game/run/DrawLineRenderer.h"

namespace scenes {

namespace {
constexpr float kWidth = 1.6f;
constexpr engine::Color kColour{0.2f, 0.85f, 1, 0.9f};
}  // namespace

void BindRouteLineView(game::DrawLineRenderer* drawer) {
  engine::Handle<engine::GameObject> owner = drawer->gameObject();
  drawer->line.onChanged = [owner](const game::DrawLineRenderer::Line& line) {
    if (!owner) return;
    engine::Transform* root = owner->transform();
    // Checked first because the size is unsigned: subtracting 1 from an empty list would wrap to a
    // huge count.
    size_t segments = line.positions.size() > 1 ? line.positions.size() - 1 : 0;
    // Runs on past the last segment while children remain, so a route that shrinks from 6 points
    // to 3 switches quads 2 to 4 off.
    for (size_t i = 0; i < segments || static_cast<int>(i) < root->childCount(); ++i) {
      engine::GameObject* seg = static_cast<int>(i) < root->childCount()
                                    ? root->GetChild(static_cast<int>(i))->gameObject()
                                    : nullptr;
      if (i >= segments) {
        if (seg) seg->SetActive(false);
        continue;
      }
      if (!seg) {
        seg = engine::GameObject::Create("Segment" + std::to_string(i), root);
        auto* v = seg->AddComponent<engine::Visual>();
        v->shape = engine::Visual::Shape::kQuad;
        v->color = kColour;
        v->unlit = true;
      }
      engine::Vector3 a = line.positions[i], b = line.positions[i + 1];
      engine::Vector3 d = b - a;
      float length = std::sqrt(d.x * d.x + d.z * d.z);
      seg->transform()->position((a + b) * 0.5f);
      // The yaw is measured from +z, which lays the quad's length along the segment: d = (1, 0, 0)
      // gives 90 degrees. Height differences change neither yaw nor length.
      seg->transform()->rotation(engine::Quaternion::Euler(0, std::atan2(d.x, d.z) * engine::kRadToDeg, 0));
      // The extra half width, 0.8 units, makes neighbouring quads overlap where the route bends.
      seg->GetComponent<engine::Visual>()->size = {kWidth, 0, length + kWidth * 0.5f};
      seg->SetActive(line.enabled);
    }
  };
}

}  // namespace scenes
