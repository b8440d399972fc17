#include "scenes/hud/cutscene_binding.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/visual.h"
#include "engine/ui/selectable.h"
#include "game/content/Cutscenes.h"
#include "game/run/CamLerpWithTween.h"
#include "game/run/GamePlayManager.h"
#include "game/run/TruckOnCutScene.h"
#include "game/run/cutscene.h"
#include "game/run/cutscene_script.h"
#include "game/run/levelscript.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/UiTextAnimatorScript.h"
#include "game/ui/WalkCharacterwithTween.h"
#include "scenes/ui_kit.h"
#include "scenes/world/GameplayWorld.h"
#include "scenes/world/Shapes.h"
#include "scenes/world/TruckBuilder.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::Visual;
using game::content::LevelRecord;
using game::content::Pose;

// The loop index goes straight to BuildTruckModel and BuildTankerModel, so these counts must stay
// within what those two can build.
constexpr int kTruckModels = 10, kTankerModels = 5;

// Unit vector on the ground for a heading in degrees: yaw 0 gives +z, yaw 90 gives +x. Callers
// derive the right-hand side from it as {f.z, 0, -f.x}, which is +x at yaw 0.
Vector3 Forward(float yaw) {
  float r = yaw * engine::kDegToRad;
  return {std::sin(r), 0, std::cos(r)};
}

// A point of a camera path at `at`, looking at `target`.
GameObject* ViewPoint(const std::string& name, Transform* parent, Vector3 at, Vector3 target) {
  GameObject* p = GameObject::Create(name, parent);
  // The position is set in world space, after parenting, so callers can pass level coordinates
  // whatever the parent's own place is.
  p->transform()->position(at);
  // A point that lies on its own target has no direction to normalise, so it keeps the rotation it
  // was created with.
  Vector3 look = target - at;
  if (look.magnitude() > 1e-3f) p->transform()->rotation(engine::Quaternion::LookRotation(look.normalized()));
  return p;
}

// A model whose wheels turn while it rolls.
GameObject* SpinningWheels(GameObject* model) {
  // One switch on the model collects a WheelSpin from each child of "Wheels"; a model without that
  // child gets an empty list. The model is returned so that the call can wrap a builder inside a
  // factory.
  auto* tyres = model->AddComponent<game::truckTyreRotationOff>();
  if (Transform* wheels = model->transform()->Find("Wheels"))
    for (Transform* w : wheels->children())
      tyres->objectrotationScript.push_back(w->gameObject()->AddComponent<game::WheelSpin>());
  return model;
}

// The chosen truck (and its tanker, unless the shot shows the truck alone) standing at `pose`.
GameObject* StandInTruck(Transform* parent, const Pose& pose, bool withTanker, const std::string& name) {
  GameObject* host = GameObject::Create(name, parent);
  host->transform()->position(pose.position);
  host->transform()->localEulerAngles({0, pose.yaw, 0});
  GameObject::Create("Placeholder", host->transform());
  auto* truck = host->AddComponent<game::TruckOnCutScene>();
  // Only factories are stored, so no truck model is built here. The index is captured by value
  // because the lambda outlives the loop.
  for (int i = 0; i < kTruckModels; ++i) truck->Trucks.push_back([i] { return SpinningWheels(world::BuildTruckModel(i)); });
  // A standing truck has its wheels off from the start. RollIn clears this flag again for a truck
  // that arrives.
  truck->OnStartTyreRotationOff = true;
  if (withTanker) {
    GameObject* hitch = GameObject::Create("Tanker", host->transform());
    // The tanker hangs 9 m behind the truck's origin in local space, so it follows the truck's
    // heading and moves along when the truck rolls.
    hitch->transform()->localPosition({0, 0, -9});
    GameObject::Create("Placeholder", hitch->transform());
    auto* tanker = hitch->AddComponent<game::TankerOnCutScene>();
    for (int k = 0; k < kTankerModels; ++k)
      tanker->Tankers.push_back([k] { return SpinningWheels(world::BuildTankerModel(k)); });
    tanker->OnStartTyreRotationOff = true;
  }
  return host;
}

// The stand-in rolls the last metres to where it stops, wheels turning, and stands.
void RollIn(GameObject* truck, const Pose& at) {
  // The truck is moved back 24 m and given two points to pass, 12 m short and the stop itself. For
  // a stop at z = 100 with yaw 0 it starts at z = 76, passes 88 and ends at 100.
  Vector3 f = Forward(at.yaw);
  Transform* t = truck->transform();
  t->position(at.position - f * 24);
  auto* roll = truck->AddComponent<game::WalkCharacterwithTween>();
  roll->isHuman = false;
  roll->AnimationTime = 3.5f;
  roll->pathMode = engine::PathType::kLinear;
  roll->ease = engine::Ease::kOutSine;
  // The points hang beside the truck and not under it, because as its children they would move
  // along with it.
  GameObject* points = GameObject::Create("RollInPath", t->parent());
  for (float back : {12.0f, 0.0f}) {
    GameObject* p = GameObject::Create("Point", points->transform());
    p->transform()->position(at.position - f * back);
    roll->PathPoints.push_back(p);
  }
  // Undoes what StandInTruck set, on the truck and on the tanker if there is one, so the wheels
  // are not stopped at the start. This is why RollIn has to run after StandInTruck and before the
  // cutscene is shown.
  if (auto* stand = truck->GetComponent<game::TruckOnCutScene>()) stand->OnStartTyreRotationOff = false;
  if (Transform* hitch = t->Find("Tanker"))
    if (auto* tanker = hitch->gameObject()->GetComponent<game::TankerOnCutScene>()) tanker->OnStartTyreRotationOff = false;
  roll->doSomeAfterComplete = true;
  // The callback runs long after this function has returned, so it holds a handle and checks it in
  // case the truck has been destroyed by then.
  engine::Handle<GameObject> self = truck;
  roll->AfterComplete = [self] {
    if (!self) return;
    if (auto* stand = self->GetComponent<game::TruckOnCutScene>()) stand->TyreOff();
    if (Transform* hitch = self->transform()->Find("Tanker"))
      if (auto* tanker = hitch->gameObject()->GetComponent<game::TankerOnCutScene>()) tanker->TyreOff();
  };
}

// A driver in overalls: a body and a head, walking `path` when asked.
GameObject* Driver(const std::string& name, Transform* parent, Vector3 at, std::vector<Vector3> path, Color overalls,
                   bool walkOnShow) {
  // The object's origin is at the feet: the legs fill 0 to 0.3 m, the body 0.3 to 1.5 m, and the
  // head is centred at 1.75 m. Positions passed in are therefore points on the ground.
  GameObject* d = world::ShapeObject(name, parent, Visual::Shape::kBox, at, {0.6f, 1.2f, 0.4f}, overalls);
  d->GetComponent<Visual>()->offset = {0, 0.9f, 0};
  world::AddShape(d, Visual::Shape::kSphere, {0.42f, 0.42f, 0.42f}, {0, 1.75f, 0}, {0.93f, 0.76f, 0.6f, 1});
  world::AddShape(d, Visual::Shape::kBox, {0.5f, 0.3f, 0.3f}, {0, 0.15f, 0}, {0.15f, 0.15f, 0.2f, 1});
  auto* walk = d->AddComponent<game::WalkCharacterwithTween>();
  // With this set the driver walks as soon as he is shown; without it he stands until his walk is
  // started.
  walk->StartOnAwake = walkOnShow;
  walk->AnimationTime = 4;
  // Kept under the parent, not under the driver, so the path stays put while he walks it.
  GameObject* points = GameObject::Create(name + "Path", parent);
  for (size_t i = 0; i < path.size(); ++i) {
    GameObject* p = GameObject::Create("Point" + std::to_string(i), points->transform());
    p->transform()->position(path[i]);
    walk->PathPoints.push_back(p);
  }
  return d;
}

// A fuel hose and a pump by the truck: what the closing shows being filled.
GameObject* FuelProps(Transform* parent, const Pose& pose) {
  Vector3 f = Forward(pose.yaw), right{f.z, 0, -f.x};
  GameObject* props = GameObject::Create("FuelProps", parent);
  // Measured from the truck's heading, so the pump stands 5 m to its right whichever way it faces.
  Vector3 pump = pose.position + right * 5;
  GameObject* box = world::ShapeObject("Pump", props->transform(), Visual::Shape::kBox, pump, {1.2f, 2.2f, 0.9f},
                                       {0.85f, 0.15f, 0.12f, 1}, pose.yaw);
  box->GetComponent<Visual>()->offset = {0, 1.1f, 0};
  world::AddShape(box, Visual::Shape::kBox, {0.9f, 0.5f, 0.95f}, {0, 1.7f, 0}, {0.95f, 0.95f, 0.9f, 1}, true);
  GameObject* hose = world::ShapeObject("Hose", props->transform(), Visual::Shape::kBox,
                                        pose.position + right * 2.6f, {4.4f, 0.12f, 0.12f}, {0.1f, 0.1f, 0.1f, 1},
                                        pose.yaw + 90);
  hose->GetComponent<Visual>()->offset = {0, 1.0f, 0};
  auto* spray = props->AddComponent<engine::ParticleSystem>();
  // The preset is a starting point only; looping and both colours are replaced after it, so they
  // must be set below this line.
  spray->settings = engine::ParticlePresets::Coins();
  spray->settings.loop = true;
  spray->settings.startColor = spray->settings.endColor = {1, 0.8f, 0.2f, 1};
  // Hidden until the cutscene shows it; BindLevel puts the group in cutSceneThings.
  props->SetActive(false);
  return props;
}

// Made by ShotFor and used for everything in one cutscene. The yaw is the truck's heading in
// degrees, and the camera points, drivers and props are measured along the forward and right
// directions it gives.
struct Shot {
  Vector3 center;  // what the shot is about
  Vector3 target;  // where it looks on to (the destination)
  float yaw = 0;
};

// The opening flies from behind the truck up over the road to the destination; the others
// circle where the truck stands and look on to where it goes next.
// A cutscene that stops at the pump comes back down to the truck for the refuelling.
void CameraPaths(game::cutscene& cs, Transform* host, const Shot& shot, float legSeconds, bool endAtTruck) {
  // Each role goes through the same formulas; what differs is the shot and the place of the last
  // point. All offsets are in metres from the truck, the destination or the middle between them.
  Vector3 f = Forward(shot.yaw), right{f.z, 0, -f.x}, up{0, 1, 0};
  Vector3 c = shot.center, d = shot.target;
  Vector3 mid = (c + d) * 0.5f;
  Vector3 away = c - d;
  // Direction from the destination back to the truck. When the two are within 1 m, as for a task
  // with no next stop, there is no usable direction and the way behind the truck is taken instead.
  Vector3 back = away.magnitude() > 1 ? away.normalized() : f * -1.0f;

  GameObject* camObject = GameObject::Create("CutsceneCamera", host);
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->depth = 2;  // over the follow camera while the cutscene is on
  cam->farClipPlane = 1500;
  GameObject* start = ViewPoint("Start", host, c - f * 34 + up * 22 + right * 6, c);
  // The camera is put on the start view at once, because the path below holds only the points it
  // goes on to.
  camObject->transform()->position(start->transform()->position());
  camObject->transform()->rotation(start->transform()->rotation());

  GameObject* path = GameObject::Create("CameraPath", host);
  // Three points make three legs, and LegSeconds divides the time by 3 to match. Adding or
  // removing a point here means changing that divisor too.
  ViewPoint("Point0", path->transform(), c + right * 30 + up * 35, mid);
  ViewPoint("Point1", path->transform(), mid + right * 40 + up * 90, d);
  if (endAtTruck) {
    ViewPoint("Point2", path->transform(), c + right * 14 + f * 10 + up * 7, c);
  } else {
    // Stops 45 m short of the destination on the truck's side. With the truck at z = 0 and the
    // destination at z = 200 the camera ends at z = 155, 28 m up.
    ViewPoint("Point2", path->transform(), d + back * 45 + up * 28, d);
  }
  auto* lerp = camObject->AddComponent<game::CamLerpWithTween>();
  lerp->Parent = path;
  lerp->Duration = legSeconds;

  // The second path: round the truck at its start, ending where the follow camera sits.
  GameObject* second = GameObject::Create("SecondLerpPoints", host);
  // From the start position on the right the points lead round the front and the left side to 30 m
  // behind, where the view looks 10 m past the truck.
  ViewPoint("Point0", second->transform(), c + f * 20 + up * 6, c);
  ViewPoint("Point1", second->transform(), c - right * 20 + up * 8, c);
  ViewPoint("Point2", second->transform(), c - f * 30 + up * 12, c + f * 10);
  cs.secondLerpStartPos = ViewPoint("SecondLerpStartPos", host, c + right * 22 + up * 5, c);
  cs.secondLerpPoints = second;
  cs.camScript = lerp;
}

// Where the truck stands when a cutscene of `role` plays, and where it goes next.
Shot ShotFor(const LevelRecord& r, const std::string& role, bool anotherFromFinish) {
  // The truck stands where the previous part of the level left it. The opening uses the start,
  // "another" the level's finish or, without that flag, the start again, "another2" the first
  // task's finish, and any other role the last task's.
  const std::vector<game::content::TaskRecord>& tasks = r.tasks;
  // A task that does not exist falls back to the level's own finish, so short task lists need no
  // special care from the callers.
  auto taskFinish = [&](size_t i) { return i < tasks.size() ? tasks[i].finish : r.finish; };
  if (role == "opening" || (role == "another" && !anotherFromFinish))
    return {r.start.position, r.finish.position, r.start.yaw};
  if (role == "another") return {r.finish.position, taskFinish(0).position, r.finish.yaw};
  if (role == "another2") {
    const Pose& at = tasks.empty() ? r.finish : tasks[0].finish;
    // With a single task the target is the place the truck already stands on; CameraPaths copes
    // with that through its 1 m check.
    return {at.position, taskFinish(tasks.size() > 1 ? 1 : 0).position, at.yaw};
  }
  Pose last = tasks.empty() ? r.finish : tasks.back().finish;
  // Nothing follows the last stop, so the camera looks at a point 30 m ahead of the truck.
  return {last.position, last.position + Forward(last.yaw) * 30, last.yaw};
}

float LegSeconds(std::span<const game::CutsceneStep> script) {
  // The first path fills the time until the second one starts, or the cutscene's end.
  float until = -1;
  // The earliest of these steps wins, and a negative time is skipped. With the second path at 11 s
  // and the end at 20 s, the value is 11.
  for (game::CutsceneOp op : {game::CutsceneOp::kCameraPath2, game::CutsceneOp::kCameraPath2FromStart,
                              game::CutsceneOp::kEnd, game::CutsceneOp::kStop, game::CutsceneOp::kComplete}) {
    float t = game::SecondsUntil(script, op);
    if (t >= 0 && (until < 0 || t < until)) until = t;
  }
  // The extra 0.4 s keeps the camera moving until the cut: 11 s gives 11.4 / 3 = 3.8 s a leg. With
  // no step found it is 6 / 3 = 2 s, and 2 s would give 0.8 but is raised to 1.
  return std::max(1.0f, (until > 0 ? until + 0.4f : 6.0f) / 3);
}

// An unknown role counts as the final one, as it does in ShotFor and in the last branch of
// BindLevel; the three must agree.
const char* ObjectName(const std::string& role) {
  if (role == "opening") return "CutScene";
  if (role == "another") return "AnotherCutScene";
  if (role == "another2") return "AnotherCutScene2";
  return "FinalCutScene";
}

// Makes one hidden host per cutscene record under the level and stores it in the field for its
// role. If two records share a role, the level keeps the later one.
void BindLevel(const world::LevelObjects& lo, const game::content::LevelCutscenesRecord& data, GameObject* skip) {
  auto* level = lo.level->GetComponent<game::levelscript>();
  if (!level || !lo.record) return;
  const LevelRecord& r = *lo.record;
  level->IsAnotherCutScene = data.isAnotherCutScene;
  for (const game::content::CutsceneRecord& c : data.cutscenes) {
    GameObject* host = GameObject::Create(ObjectName(c.role), lo.level->transform());
    auto* cs = host->AddComponent<game::cutscene>();
    cs->cutSceneNum = c.number;
    cs->DiscriptionString = c.text;
    cs->SkipButton = skip;
    Shot shot = ShotFor(r, c.role, data.isAnotherCutScene);
    std::span<const game::CutsceneStep> script = game::FindCutsceneScript(r.number, c.number);
    CameraPaths(*cs, host->transform(), shot, LegSeconds(script),
                game::SecondsUntil(script, game::CutsceneOp::kStop) >= 0);

    // The truck as the cutscene shows it: with its tanker unless it drives alone here.
    bool alone = r.isJustTruck || (c.role == "final" && !r.tasks.empty() && r.tasks.back().isJustTruck) ||
                 (c.role == "another2" && !r.tasks.empty() && r.tasks[0].isJustTruck);
    Pose at{shot.center, shot.yaw};
    GameObject* truck = StandInTruck(host->transform(), at, !alone, "CutsceneTruck");
    cs->PetrolStation = truck;
    // Only a truck that has just arrived rolls in. The opening finds it already standing at the
    // start.
    if (c.role == "final" || (c.role == "another" && data.isAnotherCutScene)) RollIn(truck, at);

    // Two drivers by the cab: the one in orange hands over to the one in blue.
    Vector3 f = Forward(shot.yaw), right{f.z, 0, -f.x};
    // The cab door is on the left, 1.8 m out and 2.5 m ahead of the truck's origin; both drivers'
    // paths end at or beside it.
    Vector3 door = shot.center + right * -1.8f + f * 2.5f;
    bool opening = c.role == "opening";
    cs->driver = Driver("driver", host->transform(), shot.center + right * -5 + f * 4,
                        {shot.center + right * -4 + f * 6, door}, {0.95f, 0.5f, 0.1f, 1}, !opening);
    cs->driver1 = Driver("driver1", host->transform(), shot.center + right * -12 + f * 10,
                         {shot.center + right * -8 + f * 7, door + right * -1}, {0.15f, 0.35f, 0.8f, 1}, true);
    // In the opening the first driver is already there and waits for his walk. Elsewhere he is
    // hidden and walks when shown, as the second driver does in each cutscene.
    cs->driver->SetActive(opening);
    cs->driver1->SetActive(false);
    cs->driversecondPos = ViewPoint("driversecondPos", host->transform(), shot.center + right * -6 + f * 9, door);

    cs->cutSceneThings = {FuelProps(host->transform(), at)};
    // Hidden only after all parts are in place, so that the cutscene starts when the level
    // activates its host.
    host->SetActive(false);

    if (c.role == "opening") {
      level->IsCutScene = true;
      level->CutScene = host;
    } else if (c.role == "another") {
      level->AnotherCutScene = host;
    } else if (c.role == "another2") {
      level->AnotherCutScene2 = host;
    } else {
      level->IsFinalCutScene = true;
      level->FinalCutScene = host;
    }
  }
}

}  // namespace

// Without the manager or the canvas nothing is made, and the levels keep no cutscenes.
void BindMissionCutscenes(world::GameplayWorld& w) {
  GameObject* managerObject = GameObject::Find("GamePlayManager");
  game::GamePlayManager* gm = managerObject ? managerObject->GetComponent<game::GamePlayManager>() : nullptr;
  GameObject* canvasObject = GameObject::Find("Canvas");
  if (!gm || !canvasObject) return;
  Transform* canvas = canvasObject->transform();

  // The description: a band low on the screen that the text types into.
  GameObject* panel = ui::MakePanel(canvas, "Discription", {0.05f, 0.07f, 0.1f, 0.82f}, {1500, 230}, "rounded");
  ui::Place(panel, {0.5f, 0}, {0.5f, 0}, {0, 190}, {1500, 230});
  // Touches pass through the band to the controls under it.
  panel->GetComponent<engine::Image>()->raycastTarget(false);
  ui::Place(ui::MakeLabel(panel->transform(), "Title", "MISSION", 34, {1, 0.75f, 0.15f, 1}, {400, 50}), {0, 1}, {0, 1},
            {60, -36}, {400, 50}, {0, 0.5f});
  GameObject* text = ui::MakeLabel(panel->transform(), "DiscriptionText", "", 46, Color::white(), {1400, 150},
                                   engine::TextAnchor::kMiddleCenter);
  ui::Place(text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -18}, {1400, 150});
  auto* label = text->GetComponent<engine::Text>();
  label->raycastTarget(false);
  text->AddComponent<game::UiTextAnimatorScript>()->txt = label;
  panel->SetActive(false);
  gm->Discription = panel;
  gm->DiscriptionText = label;

  // Skip, top right, while a cutscene plays.
  GameObject* skip = ui::MakeButton(canvas, "SkipBtn", "SKIP >>", {0.1f, 0.1f, 0.12f, 0.8f}, {260, 100}, 44);
  ui::Place(skip, {1, 1}, {1, 1}, {-170, -90}, {260, 100});
  // The running cutscene is looked up at the moment of the click, so one button serves all levels
  // and does nothing when no cutscene is there.
  skip->GetComponent<engine::Button>()->onClick.AddListener([] {
    if (game::cutscene* c = game::cutscene::instance.get()) c->SkipBtnFunc();
  });
  skip->SetActive(false);
  // The fader stays over all of it.
  if (Transform* fade = canvas->Find("FadeScreen")) fade->SetAsLastSibling();

  // The effects the cutscenes play: 0 the fuel spray at a pump.
  GameObject* fxObject = GameObject::Create("EffectsManager");
  auto* fx = fxObject->AddComponent<game::EffectsManager>();
  GameObject* spray = GameObject::Create("FuelSpray", fxObject->transform());
  auto* sprayFx = spray->AddComponent<engine::ParticleSystem>();
  // A steady golden spray while the bar fills (2.8 s), falling back as it goes.
  engine::ParticleSystem::Settings& spraySettings = sprayFx->settings;
  spraySettings.duration = 2.8f;
  spraySettings.loop = false;
  // The spray waits until it is played; 90 particles a second for 2.8 s make about 250 in one run.
  spraySettings.playOnAwake = false;
  spraySettings.rateOverTime = 90;
  spraySettings.bursts.clear();
  spraySettings.lifetimeMin = 0.5f;
  spraySettings.lifetimeMax = 0.9f;
  spraySettings.speedMin = 4;
  spraySettings.speedMax = 7;
  spraySettings.sizeMin = 0.15f;
  spraySettings.sizeMax = 0.3f;
  spraySettings.gravityModifier = 1;
  spraySettings.angle = 20;
  spraySettings.startColor = {1, 0.8f, 0.15f, 1};
  spraySettings.endColor = {1, 0.5f, 0.05f, 0.3f};
  spraySettings.look = engine::ParticleSystem::Look::kDisc;
  // Effects and clips are matched by index, so both lists must grow together.
  fx->effects = {sprayFx};
  fx->effectClips = {""};

  const game::content::CutscenesFile& data = game::content::Cutscenes();
  for (const world::LevelObjects& lo : w.levels) {
    if (!lo.record || lo.record->parking()) continue;
    // Level numbers start at 1 and the records at 0, so level 7 reads entry 6. A number of 0 wraps
    // to a huge index, which the check below rejects like any level beyond the data.
    size_t i = static_cast<size_t>(lo.record->number - 1);
    if (i < data.levels.size()) BindLevel(lo, data.levels[i], skip);
  }
}

}  // namespace scenes
