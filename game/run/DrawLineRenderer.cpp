/*
 * Turns a navigation agent's route into a flat line. Each pass moves the agent to the player, asks
 * for a route to DestinationPos, waits for the end of the frame and copies the corners into the
 * line renderer.
 */
#include "game/run/DrawLineRenderer.h"

#include "engine/render/line_renderer.h"
#include "game/run/PlayerScript.h"
#include "kit/navigation/NavAgent.h"

namespace game {

engine::Handle<DrawLineRenderer> DrawLineRenderer::instance;

void DrawLineRenderer::Awake() {
  instance = this;
  // A component set beforehand wins, then one already on the object; only then is a new one added.
  if (!agent) agent = GetComponent<kit::NavAgent>();
  if (!agent) agent = gameObject()->AddComponent<kit::NavAgent>();
  if (!line) line = GetComponent<engine::LineRenderer>();
  if (!line) line = gameObject()->AddComponent<engine::LineRenderer>();
}

void DrawLineRenderer::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void DrawLineRenderer::EnableLine(bool on) {
  if (line) line->enabled(on);
}

void DrawLineRenderer::FixedUpdate() {
  // One pass at a time: a pass waits for the end of the frame, which several fixed steps
  // of one frame share.
  if (!doCreatePath || passRunning_) return;
  StartRoutine(PathPass());
}

engine::Routine DrawLineRenderer::PathPass() {
  passRunning_ = true;
  PlayerScript* player = PlayerScript::instance.get();
  if (agent && player) {
    engine::Transform* from = player->lineranderpos ? player->lineranderpos->transform() : player->transform();
    agent->Warp(from->position());
    agent->SetDestination(DestinationPos);
  }
  co_await engine::EndOfFrame();
  // Cleared before the early return, so a lost agent does not block later passes.
  passRunning_ = false;
  if (!agent) co_return;
  temp = agent->corners();
  // `temp` keeps the corners at their own heights; only this copy is flattened to Difference.
  std::vector<engine::Vector3> points = temp;
  for (auto& p : points) p.y = Difference;
  if (line) line->SetPositions(std::move(points));
  agent->isStopped(true);
}

}  // namespace game
