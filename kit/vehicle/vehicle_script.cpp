// Script commands of the vehicle: `drive` holds the pedals and the wheel for a while,
// `autodrive` hands the truck to the autopilot until it reaches the finish.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/script.h"
#include "kit/vehicle/Autopilot.h"
#include "kit/vehicle/VehicleController.h"

namespace kit {

namespace {

constexpr double kDefaultAutodriveLimit = 600;

bool Number(const std::string& s, double& out) {
  return engine::ParseScriptNumber(s, -engine::kMaxScriptSeconds, engine::kMaxScriptSeconds, out);
}

// drive THROTTLE STEER SECONDS: throttle -1..1 (negative brakes, then reverses), steering
// -1 (left) .. 1 (right), for that many simulated seconds; then the pedals are let go.
const engine::ScriptCommandRegistration kDrive("drive", [](engine::ScriptContext& ctx,
                                                           const std::vector<std::string>& a) {
  const std::string usage = "usage: drive THROTTLE STEER SECONDS (throttle and steer -1..1, seconds 0 to 86400)";
  double throttle, steer, seconds;
  if (a.size() != 3 || !Number(a[0], throttle) || !Number(a[1], steer) || !Number(a[2], seconds))
    return usage;
  if (throttle < -1 || throttle > 1 || steer < -1 || steer > 1 || seconds < 0) return usage;
  VehicleController* found = VehicleController::current();
  if (!found) return std::string("no vehicle to drive");
  if (!found->engineRunning()) engine::Log::Warning("drive: the engine of \"" + found->name() + "\" is off");
  if (!found->controlsEnabled())
    engine::Log::Warning("drive: the controls of \"" + found->name() + "\" are off");
  engine::Handle<VehicleController> vehicle = found;
  DriveInput in;
  in.throttle = static_cast<float>(throttle);
  in.steer = static_cast<float>(steer);
  vehicle->SetDirectInput(in);
  ctx.Advance(seconds);
  if (vehicle) vehicle->ReleaseDirectInput();
  return std::string();
});

// autodrive [PATH] [SECONDS]: the autopilot drives through the checkpoints to the finish,
// or to the object at PATH; fails with the reason when it cannot get there within the limit
// (default 600 s). A first word that is a number is the limit.
const engine::ScriptCommandRegistration kAutodrive("autodrive", [](engine::ScriptContext& ctx,
                                                                   const std::vector<std::string>& a) {
  const std::string usage = "usage: autodrive [PATH] [SECONDS] (up to 86400)";
  double limit = kDefaultAutodriveLimit;
  std::string path;
  size_t next = 0;
  double ignored;
  if (!a.empty() && !Number(a[0], ignored)) path = a[next++];
  if (a.size() > next + 1) return usage;
  if (a.size() == next + 1 && (!Number(a[next], limit) || limit <= 0)) return usage;
  return Autodrive(ctx, limit, path);
});

}  // namespace

}  // namespace kit
