#include "scenes/hud/camera_rig.h"

#include <algorithm>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"
#include "game/content/Vehicles.h"
#include "game/run/CamRotateJustAround.h"
#include "game/run/CameraChanger.h"
#include "game/run/GamPlayCamRotate.h"
#include "game/run/GamePlayManager.h"
#include "game/run/SmoothFollowCSharp1.h"
#include "game/run/UIManager.h"
#include "scenes/hud/gameplay_hud.h"
#include "scenes/ui_kit.h"
#include "scenes/world/TruckBuilder.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

bool SameColour(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

Color Tint(Color c, Color towards, float k) {
  return {c.r + (towards.r - c.r) * k, c.g + (towards.g - c.g) * k, c.b + (towards.b - c.b) * k, 1};
}

// Five liveries of a truck's paint; the fifth is the paint it was built with, so the skin a
// player gets without a stored choice is the truck they picked in the garage.
std::vector<std::shared_ptr<engine::Material>> Liveries(Color paint) {
  using P = engine::Material::Pattern;
  return {
      engine::Material::Create(Tint(paint, {0.95f, 0.95f, 0.95f, 1}, 0.6f), P::kStripes, paint),
      engine::Material::Create(Tint(paint, {0.05f, 0.05f, 0.08f, 1}, 0.55f)),
      engine::Material::Create(paint, P::kChecker, Tint(paint, {1, 0.85f, 0.1f, 1}, 0.7f)),
      engine::Material::Create({paint.b, paint.r, paint.g, 1}),
      engine::Material::Create(paint),
  };
}

// A load on the fifth wheel for roaming without a tanker: pallets of drums, or a tarped crate.
GameObject* Load(GameObject* truck, const std::string& name, bool crate, float z) {
  GameObject* load = GameObject::Create(name, truck->transform());
  load->transform()->localPosition({0, 1.25f, z});
  auto box = [load](Vector3 size, Vector3 offset, Color colour) {
    auto* v = load->AddComponent<engine::Visual>();
    v->size = size;
    v->offset = offset;
    v->color = colour;
  };
  box({2.2f, 0.18f, 2.6f}, {0, 0.09f, 0}, {0.45f, 0.32f, 0.2f, 1});  // the pallet
  if (crate) {
    box({2.1f, 1.5f, 2.4f}, {0, 0.93f, 0}, {0.2f, 0.4f, 0.3f, 1});
  } else {
    for (int ix = -1; ix <= 1; ix += 2)
      for (int iz = -1; iz <= 1; iz += 2) {
        auto* drum = load->AddComponent<engine::Visual>();
        drum->shape = engine::Visual::Shape::kCylinder;
        drum->size = {0.8f, 1.1f, 1};
        drum->offset = {ix * 0.5f, 0.73f, iz * 0.6f};
        drum->color = {0.75f, 0.15f, 0.1f, 1};
      }
  }
  load->SetActive(false);
  return load;
}

GameObject* Anchor(GameObject* truck, const std::string& name, Vector3 local, Vector3 euler) {
  GameObject* a = GameObject::Create(name, truck->transform());
  a->transform()->localPosition(local);
  a->transform()->localEulerAngles(euler);
  return a;
}

void RigTruck(GameObject* truck, size_t index, GameObject* cameraObject, engine::Text* label) {
  // The truck's extent from its body's box: the cab is at the front (+z).
  // The truck's footprint from its body's box (the cab is at the front, +z); the driver's
  // eye sits at a cab's height.
  Vector3 size{2.5f, 0, 7};
  Vector3 centre{};
  if (auto* box = truck->GetComponent<engine::BoxCollider>()) {
    size = box->size();
    centre = box->center();
  }
  float front = centre.z + size.z / 2;
  constexpr float kEyeHeight = 2.75f;
  auto* changer = truck->AddComponent<game::CameraChanger>();
  changer->cam = cameraObject;
  changer->headCamPos = Anchor(truck, "HeadCamPos", {-0.45f, kEyeHeight, front - 1.3f}, {6, 0, 0});
  float side = size.x / 2 + 3.2f;
  changer->leftCamPos = Anchor(truck, "LeftCamPos", {-side, 1.2f, front - 2}, {0, 12, 0});
  changer->rightCamPos = Anchor(truck, "RightCamPos", {side, 1.2f, front - 2}, {0, -12, 0});
  changer->viewLabel = label;

  const auto& trucks = game::content::Vehicles().trucks;
  if (index >= trucks.size()) return;
  Color paint = trucks[index].look.paint;
  changer->isTruck = true;
  changer->truckSprites = Liveries(paint);
  if (engine::Transform* body = truck->transform()->Find("Body"))
    for (auto* v : body->gameObject()->GetComponents<engine::Visual>())
      if (SameColour(v->color, paint)) changer->mesh.push_back(v);
  float deck = centre.z - size.z / 2 + 2.2f;
  changer->trailler = Load(truck, "Trailler", false, deck);
  changer->trailler1 = Load(truck, "Trailler1", true, deck);
}

}  // namespace

void BuildCameraRig(const RunWorld& world, game::GamePlayManager* gm, game::UIManager* hud,
                    GameObject* pauseCamera) {
  GameObject* cameraObject = gm ? gm->DriveCameraObject.get() : nullptr;
  engine::Text* label = nullptr;
  if (hud) {
    // Under the pause button: the camera button names the view it shows.
    GameObject* button = ui::MakeButton(hud->transform(), "CameraBtn", "Fixed", {0.1f, 0.1f, 0.12f, 0.85f},
                                        {160, 90}, 34);
    ui::Place(button, {0, 1}, {0, 1}, {110, -230}, {160, 90});
    button->GetComponent<engine::Button>()->onClick.AddListener([] {
      if (game::CameraChanger::instance) game::CameraChanger::instance->NextView();
    });
    label = button->GetComponentInChildren<engine::Text>();
    if (gm) gm->gameThings.push_back(button);  // hidden with the HUD during cutscenes
  }
  if (cameraObject) {
    if (!cameraObject->GetComponent<game::SmoothFollowCSharp1>())
      cameraObject->AddComponent<game::SmoothFollowCSharp1>()->enabled(false);
    for (size_t i = 0; i < world.trucks.size(); ++i)
      if (GameObject* truck = world.trucks[i].get()) RigTruck(truck, i, cameraObject, label);
  }

  if (pauseCamera) pauseCamera->AddComponent<game::GamPlayCamRotate>();

  // The finish shot: comes on when the level is completed and circles the finish until the
  // results load.
  if (hud) {
    GameObject* shot = GameObject::Create("FinishShot");
    auto* cam = shot->AddComponent<engine::Camera>();
    cam->depth = 2;
    cam->farClipPlane = 1500;
    auto* orbit = shot->AddComponent<game::CamRotateJustAround>();
    orbit->standOff = {16, 9, 16};
    orbit->cameraRotateSpeed = 20;
    shot->SetActive(false);
    hud->FinishShot = shot;
  }
}

}  // namespace scenes
