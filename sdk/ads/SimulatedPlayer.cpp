#include "sdk/ads/SimulatedPlayer.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/script.h"

namespace sdk {

namespace {
struct PlayerState : engine::EngineSystem {
  FullScreenAdAction action = FullScreenAdAction::kWatch;
};

const engine::ScriptCommandRegistration kAds("ads", [](engine::ScriptContext&, const std::vector<std::string>& a) {
  if (a.size() != 1) return std::string("usage: ads watch|close|fail");
  if (a[0] == "watch") SimulatedPlayer::Set(FullScreenAdAction::kWatch);
  else if (a[0] == "close") SimulatedPlayer::Set(FullScreenAdAction::kClose);
  else if (a[0] == "fail") SimulatedPlayer::Set(FullScreenAdAction::kFail);
  else return std::string("usage: ads watch|close|fail");
  return std::string();
});
}  // namespace

void SimulatedPlayer::Set(FullScreenAdAction action) {
  if (engine::Engine* e = engine::Engine::CurrentChecked()) e->System<PlayerState>().action = action;
}
FullScreenAdAction SimulatedPlayer::NextFullScreenAd() {
  engine::Engine* e = engine::Engine::CurrentChecked();
  return e ? e->System<PlayerState>().action : FullScreenAdAction::kClose;
}
const char* SimulatedPlayer::Name(FullScreenAdAction a) {
  switch (a) {
    case FullScreenAdAction::kWatch: return "watch";
    case FullScreenAdAction::kClose: return "close";
    case FullScreenAdAction::kFail: return "fail";
  }
  return "watch";
}

}  // namespace sdk
