// The script command `placement OPERATION [PLACEMENT_NAME]`: calls a placement operation of
// the ad hub by its name, so a configuration can be checked by hand and tests can ask for
// ads the way screens do. Rewarded operations get a callback that records the reward in
// the trace (kind "reward").
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "game/ads/AdPlacements.h"
#include "game/ads/RemoteValues.h"

namespace game {

namespace {

std::string PlacementName(const PlacementOperation& op, const std::string& callerName) {
  bool named = op.takes == PlacementOperation::Takes::kPlacementName ||
               op.takes == PlacementOperation::Takes::kCallbackAndName;
  return named ? callerName + op.placement : std::string(op.placement);
}

const engine::ScriptCommandRegistration kPlacement(
    "placement", [](engine::ScriptContext&, const std::vector<std::string>& a) -> std::string {
      if (a.empty() || a.size() > 2) return "usage: placement OPERATION [PLACEMENT_NAME]";
      const PlacementOperation* op = AdPlacements::FindOperation(a[0]);
      if (!op) return "unknown placement operation \"" + a[0] + "\"";
      using Takes = PlacementOperation::Takes;
      bool takesName = op->takes == Takes::kPlacementName || op->takes == Takes::kCallbackAndName;
      if (a.size() == 2 && !takesName) return std::string(op->op) + " takes no placement name";
      RemoteValues* hub = RemoteValues::Instance.get();
      if (!hub) return "no ad hub in this run";
      std::string callerName = a.size() == 2 ? a[1] : std::string();
      RewardCallback reward;
      if (op->takes == Takes::kCallback || op->takes == Takes::kCallbackAndName) {
        reward = [name = std::string(op->op), placement = PlacementName(*op, callerName)] {
          engine::Engine::Current()->trace().Record("reward", {{"op", name}, {"placement", placement}});
        };
      }
      op->call(*hub, callerName, std::move(reward));
      return {};
    });

}  // namespace

}  // namespace game
