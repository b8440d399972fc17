#include "scenes/hud/camera_rig.h"

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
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

// Where the driver's eyes are on a truck of this look: just ahead of the windscreen (so no
// part of the cab's own box is in front of the camera), halfway up the glass. The cab sits
// behind a 1.9 m bonnet on the conventional and sleeper trucks, on the frame's 1.05 m top.
Vector3 EyeOf(const game::content::TruckLook& look) {
  constexpr float kFrameTop = 1.05f, kBonnet = 1.9f;
  bool bonnet = look.cab == "conventional" || look.cab == "sleeper";
  float cabFront = look.length / 2 - (bonnet ? kBonnet : 0);
  float bottom = kFrameTop - 0.1f, height = look.height - bottom;
  float belt = bottom + height * 0.5f, glassTop = look.height - height * 0.14f;
  return {-look.width * 0.18f, (belt + glassTop) / 2, cabFront + 0.05f};
}

void RigTruck(GameObject* truck, size_t index, GameObject* cameraObject, engine::Text* label) {
  const auto& trucks = game::content::Vehicles().trucks;
  game::content::TruckLook look = index < trucks.size() ? trucks[index].look : game::content::TruckLook{};
  auto* changer = truck->AddComponent<game::CameraChanger>();
  changer->cam = cameraObject;
  changer->headCamPos = Anchor(truck, "HeadCamPos", EyeOf(look), {4, 0, 0});
  // The side views see the cab three-quarters from behind its side: the anchor is the cab's
  // middle turned 60° in, so the follow camera, behind it, stands out to that side, clear of
  // the truck and of a tanker's flank, and looks across at the cab.
  constexpr float kTurnIn = 60;
  Vector3 cab{0, 1.5f, EyeOf(look).z - 1.1f};
  changer->leftCamPos = Anchor(truck, "LeftCamPos", cab, {0, kTurnIn, 0});
  changer->rightCamPos = Anchor(truck, "RightCamPos", cab, {0, -kTurnIn, 0});
  changer->viewLabel = label;
  if (index >= trucks.size()) return;

  Color paint = look.paint;
  changer->isTruck = true;
  changer->truckSprites = Liveries(paint);
  if (engine::Transform* body = truck->transform()->Find("Body"))
    for (auto* v : body->gameObject()->GetComponents<engine::Visual>())
      if (SameColour(v->color, paint)) changer->mesh.push_back(v);
  // On the fifth wheel, where a tanker's nose would sit.
  Vector3 deck{0, 0, -look.length / 2 + 2.2f};
  if (engine::Transform* spawn = truck->transform()->Find(world::kTankSpawnPoint))
    deck.z = spawn->localPosition().z;
  changer->trailler = Load(truck, "Trailler", false, deck.z);
  changer->trailler1 = Load(truck, "Trailler1", true, deck.z);
}

}  // namespace

void BuildCameraRig(const RunWorld& world, game::GamePlayManager* gm, game::UIManager* hud,
                    GameObject* pauseCamera) {
  GameObject* cameraObject = gm ? gm->DriveCameraObject.get() : nullptr;
  engine::Text* label = nullptr;
  if (hud) {
    // Under the minimap: the camera button names the view it shows.
    GameObject* button =
        ui::MakeButton(hud->transform(), "CameraBtn", "Fixed", {0.1f, 0.1f, 0.12f, 0.85f}, {200, 90}, 38);
    ui::Place(button, {1, 1}, {1, 1}, {-190, -420}, {200, 90});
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
    orbit->vehicleRoot = world.finishPoint;
    orbit->standOff = {16, 9, 16};
    orbit->lookAbove = 6;
    orbit->cameraRotateSpeed = 20;
    shot->SetActive(false);
    hud->FinishShot = shot;
  }
}

}  // namespace scenes
