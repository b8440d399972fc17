#include "app/autoplay_free.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/script.h"
#include "kit/vehicle/Autopilot.h"
#include "kit/vehicle/VehicleController.h"

namespace app {

namespace {

constexpr double kMostPerCard = 240;      // seconds of driving one card is worth
constexpr double kCardsAppearWithin = 3;  // the free world places them a moment after the start
constexpr double kUnlockSequence = 6;     // the fifth card's panel offers its buttons by then
// The unlock panel of each card vehicle, which the fifth card opens over the whole HUD.
constexpr const char* kUnlockPanels[] = {"Canvas/HUD/Truck9CardUnlockPanel",
                                         "Canvas/HUD/Truck10CardUnlockPanel",
                                         "Canvas/HUD/Tanker5CardUnlockPanel"};

bool Active(const std::string& path) {
  engine::GameObject* go = engine::GameObject::FindIncludingInactive(path);
  return go && go->activeInHierarchy();
}

// A vehicle unlocked by its fifth card: the player says "No thanks" to the panel's video.
void CloseUnlockPanel(engine::ScriptContext& ctx) {
  auto* runner = dynamic_cast<Runner*>(&ctx);
  for (const char* panel : kUnlockPanels) {
    if (!Active(panel)) continue;
    std::string button = std::string(panel) + "/NoThanks";
    for (double waited = 0; !Active(button) && waited < kUnlockSequence; waited += 0.5)
      ctx.Advance(0.5);
    if (runner && Active(button)) runner->Exec("click? " + button);
  }
}

engine::GameObject* NearestCard(const std::set<std::string>& skipped) {
  kit::VehicleController* truck = kit::VehicleController::current();
  if (!truck) return nullptr;
  engine::Vector3 at = truck->transform()->position();
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (engine::GameObject* card : engine::GameObject::FindGameObjectsWithTag("Card")) {
    if (!card->activeInHierarchy() || skipped.count(card->name())) continue;
    engine::Vector3 p = card->transform()->position();
    float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = card;
    }
  }
  return best;
}

}  // namespace

int HuntCards(engine::ScriptContext& ctx, double until) {
  std::set<std::string> skipped;
  int collected = 0;
  auto now = [&] { return ctx.engine().clock().unscaledTime; };
  for (double waited = 0;
       engine::GameObject::FindGameObjectsWithTag("Card").empty() && waited < kCardsAppearWithin;
       waited += 0.5)
    ctx.Advance(0.5);
  while (now() < until) {
    engine::GameObject* card = NearestCard(skipped);
    if (!card) break;
    std::string name = card->name();
    engine::Handle<engine::GameObject> target = card;
    std::string why = kit::Autodrive(ctx, std::min(kMostPerCard, until - now()), name);
    if (why.empty() && !(target && target->activeInHierarchy())) {
      ++collected;
      ctx.Advance(0.5);  // the card's flight has begun; the next drive may start
    } else {
      skipped.insert(name);
    }
    // A fifth card, this one or one driven over on the way, opens its vehicle's panel.
    CloseUnlockPanel(ctx);
  }
  return collected;
}

}  // namespace app
