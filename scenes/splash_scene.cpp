// The first scene. It holds the splash screen and every object that lives for the whole
// run; each later subsystem adds its long-lived objects to BuildLongLivedObjects.
#include "engine/scene.h"
#include "scenes/long_lived_objects.h"

namespace scenes {

namespace {
const engine::SceneRegistration kSplash("Splash", [] { BuildLongLivedObjects(); });
}  // namespace

}  // namespace scenes
