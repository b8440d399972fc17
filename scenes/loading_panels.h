// The two loading screens as the scenes include them.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

// The standard loading panel (hidden) with its LoadingSimple: a filling bar and a row of
// images; screens show it and then call LoadingSimple::instance->LoadLevel.
engine::GameObject* MakeLoadingPanel(engine::Transform* canvas);
// The tips loader's window (hidden) with its LoadingManager.
engine::GameObject* MakeTipsLoader(engine::Transform* canvas);

}  // namespace scenes
