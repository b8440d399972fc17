// How the route line shows in the world: a strip of flat segments along its points.
#pragma once

namespace game {
class DrawLineRenderer;
}

namespace scenes {

// Draws `line`'s points as flat glowing segments (children of its object) whenever they change.
void BindRouteLineView(game::DrawLineRenderer* line);

}  // namespace scenes
