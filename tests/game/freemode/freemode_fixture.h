// Free mode on the run fixture's straight road: mission zones and cards placed along it as
// the free world places them, and what the trace says about placements and analytics.
#pragma once

#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/physics/collider.h"
#include "game/freemode/CardScriptOfWorldCard.h"
#include "game/freemode/FreeModeMissionNo.h"
#include "game/freemode/FreeModeMissions.h"
#include "game/run/run_fixture.h"

namespace freemodetest {

using engine::GameObject;
using runtest::RunLaunch;

struct ZoneAt {
  int index;  // the mission table's entry
  float z;
  float radius = 9;
};
struct CardAt {
  int truckNo;
  std::string key;
  float z;
};

// The fixture's free-mode things: zones named "FreeModeMissionZone<index>", cards by key.
inline void PlaceFreeModeThings(std::vector<ZoneAt> zones, std::vector<CardAt> cards) {
  runtest::Level() = {};
  runtest::Level().freeModeExtraThings = [zones, cards] {
    GameObject* root = GameObject::Create("FreeModeExtraThings");
    for (const ZoneAt& z : zones) {
      const game::FreeModeMissionRow& m = game::kFreeModeMissions[z.index];
      GameObject* zone =
          GameObject::Create("FreeModeMissionZone" + std::to_string(z.index), root->transform());
      zone->tag("FreeModeCheckPoint");
      zone->transform()->position({0, 0, z.z});
      auto* sphere = zone->AddComponent<engine::SphereCollider>();
      sphere->isTrigger(true);
      sphere->radius(z.radius);
      auto* mission = zone->AddComponent<game::FreeModeMissionNo>();
      mission->MissionNumber = m.level;
      mission->Reward = std::stoi(m.reward);
      mission->MissionName = m.title;
    }
    for (const CardAt& c : cards) {
      GameObject* card = GameObject::Create(c.key, root->transform());
      card->tag("Card");
      card->transform()->position({0, 0, c.z});
      auto* box = card->AddComponent<engine::BoxCollider>();
      box->isTrigger(true);
      box->size({6, 3, 2});
      auto* script = card->AddComponent<game::CardScriptOfWorldCard>();
      script->TruckNo = c.truckNo;
      script->currentCardPrefString = c.key;
    }
    return root;
  };
}

// Placement requests traced under `placement` (the hub adds the format's suffix).
inline int Placements(RunLaunch& run, const std::string& placement) {
  int n = 0;
  for (auto& r : run.engine().trace().Select("placement"))
    if (r["placement"].asString() == placement) ++n;
  return n;
}

// Analytics records (of any back-end) that name `words`.
inline int Analytics(RunLaunch& run, const std::string& words) {
  int n = 0;
  for (auto& r : run.engine().trace().Select("analytics"))
    if (engine::json::Write(r).find(words) != std::string::npos) ++n;
  return n;
}

}  // namespace freemodetest
