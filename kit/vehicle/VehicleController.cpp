#include "kit/vehicle/VehicleController.h"

#include "engine/engine.h"

namespace kit {

namespace {
struct VehicleSettings : engine::EngineSystem {
  MobileInputType inputType = MobileInputType::SteeringWheel;
};
}  // namespace

MobileInputType VehicleController::mobileInputType() {
  return engine::Engine::Current()->System<VehicleSettings>().inputType;
}

void VehicleController::SetMobileInputType(MobileInputType type) {
  engine::Engine::Current()->System<VehicleSettings>().inputType = type;
}

}  // namespace kit
