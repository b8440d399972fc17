// The first scene. It holds the splash screen and every object that lives for the whole
// run; each later subsystem adds its long-lived objects here.
#include "engine/scene.h"

namespace scenes {

namespace {
const engine::SceneRegistration kSplash("Splash", [] {});
}  // namespace

}  // namespace scenes
