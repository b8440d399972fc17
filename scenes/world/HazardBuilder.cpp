/*
 * Builds road hazards, random prop groups, weather and truck fittings out of primitive shapes,
 * colliders and game scripts. BuildHazards walks the content records and hands them to builders
 * that place objects at world positions under one root and fill in the scripts' fields. Several
 * hazards pair a road trigger with something that waits: a prefab to drop, a switched-off group to
 * show, an animal or a car to set going. Stones, blasts and splashes are factories, so none exists
 * until one is called. Animation tracks find their parts by object name, so those names must match
 * the children built here.
 */
#include "scenes/world/HazardBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/sky.h"
#include "engine/render/visual.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/run/CarAITrigger.h"
#include "game/run/TrunLeftRightScript.h"
#include "game/world/BoxExplosion.h"
#include "game/world/DayNightLight.h"
#include "game/world/FallFromHeight.h"
#include "game/world/PlateformAttach.h"
#include "game/world/SwitchOnTrigger.h"
#include "game/world/TrollyScript.h"
#include "game/world/WeatherManager.h"
#include "game/world/animalruntrigger.h"
#include "game/world/firefightertrigger.h"
#include "game/world/glassbroke.h"
#include "game/world/propsscript.h"
#include "game/world/randomprops.h"
#include "game/world/stonefalltrigger.h"
#include "game/world/waterSplashScript.h"
#include "scenes/world/Shapes.h"

namespace scenes::world {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using S = engine::Visual::Shape;
namespace content = game::content;

namespace {

constexpr Color kRock{0.47f, 0.44f, 0.41f, 1};
constexpr Color kRockDark{0.36f, 0.34f, 0.32f, 1};
constexpr Color kGlass{0.62f, 0.85f, 0.95f, 0.55f};
constexpr Color kFrame{0.3f, 0.3f, 0.34f, 1};
constexpr Color kCrate{0.66f, 0.47f, 0.25f, 1};
constexpr Color kCrateBand{0.45f, 0.3f, 0.14f, 1};
constexpr Color kWater{0.16f, 0.36f, 0.62f, 1};
constexpr Color kTrolley{0.2f, 0.45f, 0.75f, 1};
constexpr Color kDeck{0.42f, 0.4f, 0.36f, 1};
constexpr Color kStripe{0.95f, 0.75f, 0.1f, 1};
constexpr Color kFireRed{0.85f, 0.12f, 0.08f, 1};
constexpr Color kFireYellow{1, 0.85f, 0.2f, 1};

// Parents first and then sets the world position, so content coordinates hold wherever the parent
// stands. A yaw of 0 writes no rotation and leaves the object as it was created.
GameObject* At(const std::string& name, Transform* parent, Vector3 world, float yaw = 0) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->position(world);
  if (yaw != 0) go->transform()->eulerAngles({0, yaw, 0});
  return go;
}

// A negative centre.y, which the default has, means "stand on the origin": y becomes half the
// height, while x and z are kept. The road trigger's {16, 4, 16} thus gets its centre at y = 2 and
// reaches from the ground up. To place a box by hand, pass a y of 0 or more; a centre below the
// origin cannot be asked for.
engine::BoxCollider* Box(GameObject* go, Vector3 size, bool trigger, Vector3 centre = {0, -1, 0}) {
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->isTrigger(trigger);
  box->size(size);
  box->center(centre.y < 0 ? Vector3{centre.x, size.y / 2, centre.z} : centre);
  return box;
}

// A trigger the truck sets a hazard off in: square, so it spans the road whichever way it runs.
engine::BoxCollider* RoadTrigger(GameObject* go) {
  return Box(go, {16, 4, 16}, true);
}

// The heading is taken on the ground plane, so a difference in height does not alter it. Points
// within 1 mm of each other horizontally have no usable direction and give 0.
float YawTowards(Vector3 from, Vector3 to) {
  Vector3 d = to - from;
  d.y = 0;
  return d.sqrMagnitude() > 1e-6f ? YawOf(d) : 0;
}

// ---- stones -------------------------------------------------------------------------------

// A stone of `size` metres that falls from the hillside and lies on the road as an obstacle.
engine::PrefabFactory StonePrefab(float size, int lumps) {
  // Both values are captured by copy, because the factory may be called after this function has
  // returned.
  return [size, lumps] {
    GameObject* stone = GameObject::Create("Stone");
    stone->tag("Hurdle");
    // Its look rides on a child, which the fall lifts.
    GameObject* look = GameObject::Create("Rock", stone->transform());
    AddShape(look, S::kSphere, {size, size, size}, {0, size * 0.42f, 0}, kRock);
    for (int k = 0; k < lumps; ++k) {
      // 2.1 radians is about 120 degrees, so three lumps stand evenly round the rock, at 0, 120
      // and 241 degrees.
      float a = static_cast<float>(k) * 2.1f;
      AddShape(look, S::kSphere, {size * 0.55f, size * 0.55f, size * 0.55f},
               {std::cos(a) * size * 0.38f, size * 0.3f, std::sin(a) * size * 0.38f}, kRockDark);
    }
    auto* collider = stone->AddComponent<engine::SphereCollider>();
    collider->radius(size * 0.5f);
    collider->enabled(false);  // solid once it is down
    auto* fall = stone->AddComponent<game::FallFromHeight>();
    fall->height = 14;
    fall->spin = 160;
    fall->shake = true;
    // Hands the fall the collider disabled above; without this entry nothing set up here would
    // link the landing to it.
    fall->landColliders.emplace_back(collider);
    return stone;
  };
}

GameObject* StoneFall(const content::StoneFallRecord& r, Transform* parent, int i) {
  GameObject* trigger = At("StoneFall" + std::to_string(i), parent, r.trigger);
  RoadTrigger(trigger);
  auto* script = trigger->AddComponent<game::stonefalltrigger>();
  // The boulder at the end is the hill's own: it never comes down.
  script->stonePrefab = {StonePrefab(1.8f, 2), StonePrefab(2.3f, 3), StonePrefab(4.5f, 4)};
  // A child of the trigger, yet placed by world position, so the landing spot may lie anywhere
  // relative to the trigger.
  script->stoneInstPos = At("StoneInstPos", trigger->transform(), r.landing);
  return trigger;
}

// ---- animals ------------------------------------------------------------------------------

struct AnimalLook {
  const char* kind;
  Vector3 body;  // width, height, length
  float legHeight;
  Color coat, dark;
};
// The first row is also the fallback: Animal uses it when a record's kind matches none. Such an
// animal gets the deer's body and colours but no antlers, since those are chosen by the record's
// own kind.
constexpr AnimalLook kAnimals[] = {
    {"deer", {0.5f, 0.6f, 1.3f}, 0.8f, {0.62f, 0.42f, 0.22f, 1}, {0.35f, 0.22f, 0.1f, 1}},
    {"cow", {0.9f, 0.9f, 1.9f}, 0.7f, {0.95f, 0.95f, 0.92f, 1}, {0.12f, 0.12f, 0.12f, 1}},
    {"dog", {0.3f, 0.35f, 0.8f}, 0.35f, {0.75f, 0.55f, 0.3f, 1}, {0.3f, 0.2f, 0.12f, 1}},
};

// Track names are paths below the object that carries the Animator, so they must match the
// children Animal makes: FrontLegs, BackLegs, Body and Body/Head. A child renamed there but not
// here would no longer be moved. Both clips end on the pose they start with, so a repeat shows no
// jump. `swing` is how many degrees the legs turn to either side.
std::shared_ptr<engine::AnimatorController> AnimalController(float swing) {
  using P = engine::AnimationTrack::Property;
  auto run = std::make_shared<engine::AnimationClip>();
  run->name = "Run Fast";
  run->length = 0.36f;
  // Front and back legs swing in opposite phase. The body rises by 0.12 twice in each 0.36 s
  // stride, at 0.09 and 0.27 s, just as the legs pass through the vertical.
  run->Track("FrontLegs", P::kLocalEuler,
             {{0, {swing, 0, 0}}, {0.18f, {-swing, 0, 0}}, {0.36f, {swing, 0, 0}}})
      .Track("BackLegs", P::kLocalEuler,
             {{0, {-swing, 0, 0}}, {0.18f, {swing, 0, 0}}, {0.36f, {-swing, 0, 0}}})
      .Track("Body", P::kLocalPosition,
             {{0, {0, 0, 0}},
              {0.09f, {0, 0.12f, 0}},
              {0.18f, {0, 0, 0}},
              {0.27f, {0, 0.12f, 0}},
              {0.36f, {0, 0, 0}}});
  auto idle = std::make_shared<engine::AnimationClip>();
  idle->name = "Idle";
  idle->length = 2.4f;
  idle->Track("Body/Head", P::kLocalEuler, {{0, {0, 0, 0}}, {1.2f, {25, 0, 0}}, {2.4f, {0, 0, 0}}});
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState("Idle", idle).AddState("Run Fast", run);
  return c;
}

GameObject* Animal(const content::AnimalRunRecord& r, Transform* parent, int i) {
  const AnimalLook* look = &kAnimals[0];
  for (const AnimalLook& l : kAnimals)
    if (r.kind == l.kind) look = &l;
  GameObject* animal = At("Animal" + std::to_string(i), parent, r.start, YawTowards(r.start, r.end));
  Transform* t = animal->transform();
  float h = look->legHeight;
  // Body stays at the animal's origin because the run clip writes its local position outright,
  // starting from {0, 0, 0}. The leg height is therefore added to the offsets of the shapes and
  // the head; if Body itself were raised, it would drop to the ground once the clip played.
  GameObject* body = GameObject::Create("Body", t);
  AddShape(body, S::kBox, look->body, {0, h + look->body.y / 2, 0}, look->coat);
  GameObject* head = GameObject::Create("Head", body->transform());
  // For a deer this is y = 0.8 + 0.6 = 1.4 and z = 0.65, the upper front edge of the body, about
  // which the idle clip dips the head.
  head->transform()->localPosition({0, h + look->body.y, look->body.z / 2});
  AddShape(head, S::kBox, {look->body.x * 0.7f, look->body.y * 0.6f, look->body.y * 0.8f}, {0, 0.1f, 0.2f},
           look->coat);
  if (r.kind == "deer") {
    for (int s = -1; s <= 1; s += 2)
      AddShape(head, S::kBox, {0.05f, 0.45f, 0.05f}, {s * 0.15f, 0.55f, 0.1f}, look->dark);
  } else if (r.kind == "cow") {
    AddShape(body, S::kBox, {look->body.x * 1.01f, look->body.y * 0.5f, look->body.z * 0.35f},
             {0, h + look->body.y * 0.6f, -0.2f}, look->dark);
  }
  // Hips sit at the top of the legs and the leg boxes hang half their height below, so turning a
  // hip swings the feet. For a deer they lie 1.3 * 0.38 = 0.494 ahead of and behind the middle.
  float legs = look->body.z * 0.38f;
  for (const char* group : {"FrontLegs", "BackLegs"}) {
    GameObject* hip = GameObject::Create(group, t);
    hip->transform()->localPosition({0, h, group[0] == 'F' ? legs : -legs});
    for (int s = -1; s <= 1; s += 2)
      AddShape(hip, S::kBox, {0.12f, h, 0.12f}, {s * look->body.x * 0.35f, -h / 2, 0}, look->dark);
  }
  animal->AddComponent<engine::Animator>()->controller(AnimalController(r.kind == "cow" ? 22 : 38));
  return animal;
}

// ---- glass ----------------------------------------------------------------------------------

constexpr int kGlassColumns = 4, kGlassRows = 3;
constexpr float kPaneWidth = 4.4f, kPaneHeight = 3;

// The whole pane and its pieces are both built up front, and the trigger swaps one for the other.
// The trigger hangs under the shop and not under the broken glass, because a switched-off object
// could not notice the truck.
GameObject* ShopWindow(const content::GlassRecord& r, Transform* parent, int i) {
  GameObject* shop = At("ShopWindow" + std::to_string(i), parent, r.position, r.yaw);
  Transform* t = shop->transform();
  // The shop behind the glass, and the frame the pane sits in.
  AddShape(shop, S::kBox, {kPaneWidth + 1.2f, 4.2f, 4}, {0, 2.1f, -2.2f}, {0.85f, 0.7f, 0.55f, 1});
  AddShape(shop, S::kBox, {kPaneWidth + 1.2f, 0.5f, 0.4f}, {0, 4.1f, 0}, kFrame);
  AddShape(shop, S::kBox, {kPaneWidth + 1.2f, 0.35f, 0.4f}, {0, 0.18f, 0}, kFrame);
  for (int s = -1; s <= 1; s += 2)
    AddShape(shop, S::kBox, {0.3f, 4.2f, 0.4f}, {s * (kPaneWidth / 2 + 0.45f), 2.1f, 0}, kFrame);
  // Spans z from -4.2 to 0.2, which covers the shop and its frame but stops short of the pieces
  // lying around z = 0.6, so they do not start inside a solid box.
  Box(shop, {kPaneWidth + 1.2f, 4.2f, 4.4f}, false, {0, 2.1f, -2});

  GameObject* pane = GameObject::Create("Pane", t);
  AddShape(pane, S::kBox, {kPaneWidth, kPaneHeight, 0.08f}, {0, 0.35f + kPaneHeight / 2, 0}, kGlass);

  GameObject* broken = GameObject::Create("BrokenGlass", t);
  auto* shatter = broken->AddComponent<game::glassbroke>();
  for (int row = 0; row < kGlassRows; ++row) {
    for (int col = 0; col < kGlassColumns; ++col) {
      // Each piece stands for a cell 1.1 wide and 1 high. Column 0 comes to x = 0.5 * 1.1 - 2.2 =
      // -1.65 and column 3 to 1.65.
      float w = kPaneWidth / kGlassColumns, hgt = kPaneHeight / kGlassRows;
      GameObject* part =
          GameObject::Create("GlassPart" + std::to_string(row * kGlassColumns + col), broken->transform());
      // Each piece lies where it will land, just in front of the frame; its look falls to it
      // from its place in the pane.
      part->transform()->localPosition({(static_cast<float>(col) + 0.5f) * w - kPaneWidth / 2, 0, 0.6f});
      GameObject* shard = GameObject::Create("Shard", part->transform());
      AddShape(shard, S::kBox, {w * 0.9f, 0.06f, hgt * 0.8f}, {0, 0.03f, 0}, kGlass);
      auto* fall = part->AddComponent<game::FallFromHeight>();
      // The height of the cell's middle in the pane, whose lower edge is at 0.35: rows 0, 1 and 2
      // fall from 0.85, 1.85 and 2.85.
      fall->height = 0.35f + (static_cast<float>(row) + 0.5f) * hgt;
      fall->spin = 200;
      auto* body = part->AddComponent<engine::Rigidbody>();
      // Kinematic and with its box disabled below, a piece is out of reach of gravity and
      // collisions until a script changes that; the mass and drag matter only from then on.
      body->isKinematic(true);
      body->mass(0.3f);
      body->drag(3);
      body->angularDrag(3);
      auto* box = part->AddComponent<engine::BoxCollider>();
      box->size({w * 0.8f, 0.1f, hgt * 0.7f});
      box->enabled(false);
      shatter->glassParts.emplace_back(part);
    }
  }
  broken->SetActive(false);

  GameObject* trigger = At("GlassTrigger", t, r.trigger);
  RoadTrigger(trigger);
  auto* set = trigger->AddComponent<game::SwitchOnTrigger>();
  set->hide.emplace_back(pane);
  set->targets.emplace_back(broken);
  return shop;
}

// ---- boxes, blasts and ponds ------------------------------------------------------------------

engine::GameObject* Effect(const char* name, const engine::ParticleSystem::Settings& settings) {
  GameObject* go = GameObject::Create(name);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  // The two overrides must follow this copy, which would otherwise overwrite them. They make the
  // effect play once and then destroy itself even if the preset loops, so the caller need not
  // clean it up.
  ps->settings = settings;
  ps->settings.loop = false;
  ps->settings.stopAction = engine::ParticleSystem::StopAction::kDestroy;
  return go;
}

engine::PrefabFactory BlastPrefab() {
  return [] {
    // A fresh copy of the preset on each call, so the scaling does not build up from blast to
    // blast.
    auto s = engine::ParticlePresets::Explosion();
    s.sizeMin *= 1.6f;
    s.sizeMax *= 1.6f;
    s.speedMin *= 1.5f;
    s.speedMax *= 1.5f;
    return Effect("BoxBlast", s);
  };
}

engine::PrefabFactory SplashPrefab() {
  return [] { return Effect("WaterSplash", engine::ParticlePresets::Splash()); };
}

// The layer heights in kStack are multiples of this 1.2 and its bottom row is spaced 1.3 apart,
// leaving gaps of 0.1. A new crate size must be carried over there, or the layers would float or
// sink into each other.
constexpr Vector3 kCrateSize{1.2f, 1.2f, 1.2f};
// Where each crate of a stack sits: three below, two on them, one on top.
constexpr Vector3 kStack[] = {{-1.3f, 0, 0},     {0, 0, 0.1f},         {1.3f, 0, -0.1f},
                              {-0.65f, 1.2f, 0}, {0.65f, 1.2f, 0.05f}, {0, 2.4f, 0}};

void CrateLook(GameObject* go) {
  // Raised by half its height, so a crate's origin is at its base. The band is 2% wider than the
  // box, which keeps its sides outside the crate's faces.
  AddShape(go, S::kBox, kCrateSize, {0, kCrateSize.y / 2, 0}, kCrate);
  AddShape(go, S::kBox, {kCrateSize.x * 1.02f, 0.15f, kCrateSize.z * 1.02f}, {0, kCrateSize.y / 2, 0},
           kCrateBand);
}

// Builds the stack twice from kStack: a standing copy made of looks alone, and a switched-off copy
// of physical crates together with the blast. The trigger hides the first and shows the second, so
// an edit to the layout has to suit both.
GameObject* BoxStack(const content::BoxStackRecord& r, Transform* parent, int i) {
  GameObject* site = At("BoxStack" + std::to_string(i), parent, r.position);
  Transform* t = site->transform();
  GameObject* whole = GameObject::Create("Stack", t);
  for (Vector3 p : kStack) {
    GameObject* c = GameObject::Create("Crate", whole->transform());
    c->transform()->localPosition(p);
    CrateLook(c);
  }
  GameObject* burst = GameObject::Create("Burst", t);
  auto* explosion = burst->AddComponent<game::BoxExplosion>();
  explosion->ParticlePrafab = BlastPrefab();
  int n = 0;
  for (Vector3 p : kStack) {
    // On the flat ground every crate lands at once: the upper ones show their height by
    // falling from it.
    GameObject* c = GameObject::Create("Crate" + std::to_string(n++), burst->transform());
    // The top crate, {0, 2.4, 0}, has its object and collider on the ground at {0, 0, 0} and gets
    // a fall height of 2.4. The three bottom crates have y = 0 and need no fall. The look is a
    // child of its own so that it can move apart from the collider.
    c->transform()->localPosition({p.x, 0, p.z});
    GameObject* look = GameObject::Create("Look", c->transform());
    CrateLook(look);
    if (p.y > 0) c->AddComponent<game::FallFromHeight>()->height = p.y;
    auto* body = c->AddComponent<engine::Rigidbody>();
    body->isKinematic(true);
    body->mass(1);
    body->drag(1.2f);
    body->angularDrag(1);
    Box(c, kCrateSize, false);
    // Crates carry the splash script only where the record has a pond, the same condition under
    // which the water zones are built further down.
    if (r.pond) c->AddComponent<game::waterSplashScript>()->waterSplash = SplashPrefab();
  }
  burst->SetActive(false);

  if (r.pond) {
    GameObject* pond = At("Pond", t, r.pondPosition);
    auto water =
        engine::Material::Create(kWater, engine::Material::Pattern::kStripes, {0.22f, 0.45f, 0.72f, 1});
    water->mainTextureScale = {4, 1};
    AddShape(pond, S::kQuad, {r.pondSize.x, 0, r.pondSize.z}, {}, kWater)->material = water;
    // The surface catches what lands in it: four catches, one splash each.
    for (int k = 0; k < 4; ++k) {
      GameObject* catchZone = GameObject::Create("Water" + std::to_string(k), pond->transform());
      catchZone->tag("water");
      // The remainder of k picks the half in x and the quotient the half in z, so the four boxes
      // tile the pond without gaps. On an 8 by 4 pond, k = 1 gives the centre (2, -1) and a box of
      // 4 by 2.
      float qx = (k % 2 ? 0.25f : -0.25f) * r.pondSize.x, qz = (k / 2 ? 0.25f : -0.25f) * r.pondSize.z;
      catchZone->transform()->localPosition({qx, 0, qz});
      Box(catchZone, {r.pondSize.x / 2, 0.5f, r.pondSize.z / 2}, false);
    }
  }

  GameObject* trigger = At("BoxTrigger", t, r.trigger);
  RoadTrigger(trigger);
  auto* set = trigger->AddComponent<game::SwitchOnTrigger>();
  set->hide.emplace_back(whole);
  set->targets.emplace_back(burst);
  return site;
}

// ---- trolleys ---------------------------------------------------------------------------------

constexpr float kTrolleyLength = 3.2f, kTowBar = 1.4f;

// The tip of the tow bar lies at z = 3.2 / 2 + 1.4 = 3. The joint's anchor and the ground marker
// both use that point, so the ring shows where the trolley will hang. Change the lengths through
// the two constants to keep bar, anchor, reach and marker together.
GameObject* Trolley(const content::TrolleyRecord& r, Transform* parent, int i) {
  GameObject* trolley = At("Trolley" + std::to_string(i), parent, r.position, r.yaw);
  Transform* t = trolley->transform();
  AddShape(trolley, S::kBox, {1.7f, 0.25f, kTrolleyLength}, {0, 0.65f, 0}, kTrolley);
  AddShape(trolley, S::kBox, {0.12f, 0.12f, kTowBar}, {0, 0.55f, kTrolleyLength / 2 + kTowBar / 2}, kFrame);
  for (int s = -1; s <= 1; s += 2)
    for (int a = -1; a <= 1; a += 2)
      AddShape(trolley, S::kCylinder, {0.55f, 0.25f, 1}, {s * 0.85f, 0.28f, a * 0.9f}, {0.1f, 0.1f, 0.1f, 1});
  auto* body = trolley->AddComponent<engine::Rigidbody>();
  // Kinematic to begin with, so a bump does not push the parked trolley away.
  body->isKinematic(true);
  body->mass(300);
  body->drag(0.5f);
  body->angularDrag(2);
  Box(trolley, {1.7f, 1, kTrolleyLength}, false);
  // The joint gets its anchor here but no connected body; the script holds it through cJoint.
  auto* joint = trolley->AddComponent<engine::ConfigurableJoint>();
  joint->anchor({0, 0, kTrolleyLength / 2 + kTowBar});
  auto* script = trolley->AddComponent<game::TrollyScript>();
  script->cJoint = joint;

  // The tow bar's reach: the truck's coupling point passing through it takes the trolley.
  GameObject* towBar = GameObject::Create("TowBar", t);
  // The centre is given outright because the reach lies ahead of the trolley: z = 1.6 + 3.5 = 5.1
  // with a depth of 6 covers 2.1 to 8.1, and the width covers 4.5 to either side.
  Box(towBar, {9, 2, 6}, true, {0, 1, kTrolleyLength / 2 + 3.5f});

  // The load rides loose on the deck: a crate that touches the ground is a lost load.
  for (int k = 0; k < r.load; ++k) {
    // Crates alternate sides, each pair sits 0.7 higher than the one before, and k % 3 steps along
    // the deck. Crate 3 therefore lands at (0.4, 1.48, -0.8). The base height of 0.78 just clears
    // the top of the deck, at 0.65 + 0.125 = 0.775. A load of 0 makes no crates.
    GameObject* crate = GameObject::Create("Load" + std::to_string(k), t);
    crate->transform()->localPosition({k % 2 ? 0.4f : -0.4f, 0.78f + 0.7f * static_cast<float>(k / 2),
                                       -0.8f + 0.8f * static_cast<float>(k % 3)});
    AddShape(crate, S::kBox, {0.7f, 0.7f, 0.7f}, {0, 0.35f, 0}, kCrate);
    Box(crate, {0.6f, 0.6f, 0.6f}, true, {0, 0.3f, 0});
    auto* prop = crate->AddComponent<game::propsscript>();
    // The callback points at the component that stores it, so the plain pointer lasts as long as
    // the callback does.
    prop->onGroundTouched = [prop] { prop->FailOver(); };
  }

  // A ring on the ground says "hitch me".
  GameObject* marker = GameObject::Create("Marker", t);
  marker->transform()->localPosition({0, 0, kTrolleyLength / 2 + kTowBar});
  AddShape(marker, S::kCylinder, {2.2f, 0.05f, 1}, {0, 0.13f, 0}, kStripe, true);
  AddShape(marker, S::kBox, {0.3f, 0.3f, 0.3f}, {0, 2.4f, 0}, kStripe, true);
  script->parti = marker;
  return trolley;
}

// ---- platforms --------------------------------------------------------------------------------

// Shuttles its object between two points, easing at each end.
class Shuttle : public engine::Component {
 public:
  // A world position, like the start point the builders give to At.
  Vector3 to;
  float seconds = 10;

 protected:
  // The fields are read here and not when the component is added, so builders can set them after
  // AddComponent. The other end of the trip is wherever the object stands at this moment. -1
  // repeats without end, and the yoyo runs every second trip backwards.
  void Start() override {
    engine::Tween::Move(transform(), to, seconds)
        .SetEase(engine::Ease::kInOutSine)
        .SetLoops(-1, engine::LoopType::kYoyo);
  }
};

GameObject* Platform(const content::PlatformRecord& r, Transform* parent, int i) {
  GameObject* deck = At("Platform" + std::to_string(i), parent, r.from, r.yaw);
  auto steel = engine::Material::Create(kDeck, engine::Material::Pattern::kStripes, {0.36f, 0.34f, 0.3f, 1});
  steel->mainTextureScale = {1, 8};
  AddShape(deck, S::kBox, {r.size.x, r.size.y, r.size.z}, {0, r.size.y / 2, 0}, kDeck)->material = steel;
  for (int s = -1; s <= 1; s += 2)
    AddShape(deck, S::kBox, {0.25f, 0.3f, r.size.z}, {s * r.size.x / 2, r.size.y, 0}, kStripe);
  // A trigger 3 high from the deck's base, whatever the deck's thickness, so that it takes in what
  // stands on top. With a deck 0.3 thick, 2.7 of it is above the surface.
  Box(deck, {r.size.x, 3, r.size.z}, true);
  deck->AddComponent<game::PlateformAttach>();
  auto* shuttle = deck->AddComponent<Shuttle>();
  shuttle->to = r.to;
  shuttle->seconds = r.seconds;
  return deck;
}

// ---- firefighters -----------------------------------------------------------------------------

std::shared_ptr<engine::AnimatorController> FireFighterController() {
  using P = engine::AnimationTrack::Property;
  using T = engine::AnimatorParameter::Type;
  using M = engine::AnimatorCondition::Mode;
  // The tracks name the LeftLeg, RightLeg and Hose children that FireFighter makes, and must
  // change with them.
  auto walk = std::make_shared<engine::AnimationClip>();
  walk->name = "Walk";
  walk->length = 0.8f;
  walk->Track("LeftLeg", P::kLocalEuler, {{0, {30, 0, 0}}, {0.4f, {-30, 0, 0}}, {0.8f, {30, 0, 0}}})
      .Track("RightLeg", P::kLocalEuler, {{0, {-30, 0, 0}}, {0.4f, {30, 0, 0}}, {0.8f, {-30, 0, 0}}});
  auto spray = std::make_shared<engine::AnimationClip>();
  spray->name = "Spray";
  spray->length = 1.2f;
  spray->Track("Hose", P::kLocalEuler, {{0, {-10, -20, 0}}, {0.6f, {-10, 20, 0}}, {1.2f, {-10, -20, 0}}});
  auto c = std::make_shared<engine::AnimatorController>();
  // One trigger parameter serves both directions: raised while walking it leads to spraying,
  // raised while spraying it leads back. Whatever raises it need not know the current state.
  c->AddState("Walk", walk)
      .AddState("Spray", spray)
      .AddParameter("nextanim", T::kTrigger)
      .AddTransition("Walk", "Spray", {{"nextanim", M::kIf}}, 0.2f)
      .AddTransition("Spray", "Walk", {{"nextanim", M::kIf}}, 0.2f);
  return c;
}

GameObject* FireFighter(const content::FireFighterRecord& r, Transform* parent, int i) {
  // The record must have at least one walk point, since front() and back() are undefined on an
  // empty list; BuildHazards skips records without any. The man and the spots are siblings under
  // this object, so the spots stay put while he moves. With a single point he gets yaw 0, no spots
  // and a tween that goes nowhere.
  GameObject* scene = GameObject::Create("FireFighter" + std::to_string(i), parent);
  GameObject* man = At("Firefighter", scene->transform(), r.walk.front(),
                       r.walk.size() > 1 ? YawTowards(r.walk[0], r.walk[1]) : 0);
  man->tag("FireFighter");
  Transform* t = man->transform();
  ShapeObject("Body", t, S::kBox, {0, 1.25f, 0}, {0.55f, 0.75f, 0.35f}, kFireYellow);
  ShapeObject("Helmet", t, S::kSphere, {0, 1.85f, 0}, {0.42f, 1, 1}, kFireRed);
  for (const char* side : {"LeftLeg", "RightLeg"}) {
    GameObject* leg = GameObject::Create(side, t);
    leg->transform()->localPosition({side[0] == 'L' ? -0.14f : 0.14f, 0.9f, 0});
    AddShape(leg, S::kBox, {0.2f, 0.9f, 0.22f}, {0, -0.45f, 0}, {0.15f, 0.15f, 0.18f, 1});
  }
  GameObject* hose = GameObject::Create("Hose", t);
  hose->transform()->localPosition({0.25f, 1.2f, 0.2f});
  AddShape(hose, S::kBox, {0.1f, 0.1f, 1.1f}, {0, 0, 0.55f}, {0.25f, 0.25f, 0.25f, 1});
  man->AddComponent<engine::Animator>()->controller(FireFighterController());
  // A body of its own, so its trigger meets the fixed spots of its walk.
  auto* body = man->AddComponent<engine::Rigidbody>();
  body->drag(50);
  body->freezeRotation(true);
  Box(man, {0.8f, 2, 0.8f}, true);
  auto* mover = man->AddComponent<Shuttle>();
  mover->to = r.walk.back();
  // A pace of 1.3 m per second with a floor of 2 s: 13 m takes 10 s, while 1 m would take 0.77 s
  // and is stretched to 2. The tween runs straight from the first point to the last, so points
  // between them must lie close to that line for him to meet their spots.
  mover->seconds = std::max(2.0f, Vector3::Distance(r.walk.front(), r.walk.back()) / 1.3f);
  // Where the walk changes to spraying and back.
  for (size_t k = 1; k < r.walk.size(); ++k) {
    // The starting point gets no spot, so walk[1] becomes NextAnim0.
    GameObject* spot = At("NextAnim" + std::to_string(k - 1), scene->transform(), r.walk[k]);
    Box(spot, {1.2f, 2, 1.2f}, true);
    spot->AddComponent<game::firefightertrigger>();
  }
  // The fire they are putting out, beyond the walk.
  GameObject* fire = At("Fire", scene->transform(), r.walk.back() + Vector3{0, 0.3f, 0});
  auto* flames = fire->AddComponent<engine::ParticleSystem>();
  // Turns a burst effect into steady flames: emission loops at 25 particles a second, and the
  // preset's bursts are cleared because they would go off again in every loop.
  flames->settings = engine::ParticlePresets::Explosion();
  flames->settings.loop = true;
  flames->settings.rateOverTime = 25;
  flames->settings.bursts.clear();
  flames->settings.speedMin = 1;
  flames->settings.speedMax = 3;
  flames->settings.angle = 15;
  return scene;
}

// ---- turns and scripted cars ------------------------------------------------------------------

GameObject* Turn(const content::TurnRecord& r, Transform* parent, int i) {
  GameObject* go = At("TurnLeftRight" + std::to_string(i), parent, r.position);
  go->tag("TurnLeftRight");
  RoadTrigger(go);
  go->AddComponent<game::TrunLeftRightScript>()->LeftTrueRightFalse = r.left;
  return go;
}

GameObject* ScriptedCar(const content::ScriptedCarRecord& r, Transform* parent, int i, GameObject*& trigger) {
  // The record must have at least one point, which BuildHazards checks. Point 0 is where the car
  // stands and the rest become the tween's path; a single point leaves that path empty. The
  // trigger goes back through the reference because it, and not the car, is what the caller keeps.
  GameObject* car = At("ScriptedCar" + std::to_string(i), parent, r.points.front(),
                       r.points.size() > 1 ? YawTowards(r.points[0], r.points[1]) : 0);
  car->tag("TrafficCar");
  static const Color kPaints[] = {{0.9f, 0.75f, 0.1f, 1}, {0.1f, 0.55f, 0.55f, 1}, {0.55f, 0.1f, 0.45f, 1}};
  // The paint follows the record's index, so cars 0 to 2 differ and car 3 repeats the first.
  AddShape(car, S::kBox, {1.9f, 0.75f, 4.4f}, {0, 0.6f, 0}, kPaints[static_cast<size_t>(i) % 3]);
  AddShape(car, S::kBox, {1.7f, 0.6f, 2.2f}, {0, 1.27f, -0.2f}, {0.15f, 0.2f, 0.28f, 1});
  // Kinematic, so neither gravity nor a crash moves the car off its scripted path.
  car->AddComponent<engine::Rigidbody>()->isKinematic(true);
  Box(car, {1.9f, 1.5f, 4.4f}, false);
  auto* tween = car->AddComponent<game::CarTweenScript>();
  tween->points.assign(r.points.begin() + 1, r.points.end());
  tween->duration = r.duration;
  trigger = At("CarAI" + std::to_string(i), parent, r.trigger);
  trigger->tag("CarAI");
  RoadTrigger(trigger);
  trigger->AddComponent<game::CarAITrigger>()->CarTweenScript = tween;
  return car;
}

// ---- props --------------------------------------------------------------------------------------

void Prop(const content::PropRecord& r, Transform* parent) {
  // The kind doubles as the object's name, and a kind not tested below ends up as a sign. The
  // stall is the one kind that is given a collider here.
  GameObject* go = At(r.kind, parent, r.position, r.yaw);
  if (r.kind == "stall") {
    AddShape(go, S::kBox, {3, 1, 2}, {0, 0.5f, 0}, {0.6f, 0.42f, 0.25f, 1});
    // Four strips 0.75 wide, centred at -1.125, -0.375, 0.375 and 1.125, cover the stall's 3 m
    // exactly.
    for (int k = 0; k < 4; ++k)
      AddShape(go, S::kBox, {0.75f, 0.12f, 2.4f}, {-1.125f + 0.75f * static_cast<float>(k), 2.5f, 0},
               k % 2 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.85f, 0.2f, 0.2f, 1});
    for (int s = -1; s <= 1; s += 2)
      AddShape(go, S::kBox, {0.1f, 2.5f, 0.1f}, {s * 1.45f, 1.25f, 0.95f}, kFrame);
    Box(go, {3, 1, 2}, false);
  } else if (r.kind == "cones") {
    for (int k = 0; k < 4; ++k)
      AddShape(go, S::kBox, {0.35f, 0.7f, 0.35f}, {-1.8f + 1.2f * static_cast<float>(k), 0.35f, 0},
               {1, 0.5f, 0.05f, 1});
  } else if (r.kind == "bench") {
    AddShape(go, S::kBox, {2, 0.1f, 0.5f}, {0, 0.5f, 0}, {0.5f, 0.32f, 0.18f, 1});
    AddShape(go, S::kBox, {2, 0.5f, 0.1f}, {0, 0.8f, -0.22f}, {0.5f, 0.32f, 0.18f, 1});
  } else if (r.kind == "flowers") {
    AddShape(go, S::kBox, {2.4f, 0.5f, 1}, {0, 0.25f, 0}, {0.45f, 0.3f, 0.2f, 1});
    for (int k = 0; k < 5; ++k)
      AddShape(go, S::kSphere, {0.45f, 1, 1}, {-1 + 0.5f * static_cast<float>(k), 0.65f, 0},
               k % 2 ? Color{0.95f, 0.3f, 0.6f, 1} : Color{1, 0.85f, 0.2f, 1});
  } else {  // a sign
    AddShape(go, S::kBox, {0.12f, 2.2f, 0.12f}, {0, 1.1f, 0}, kFrame);
    AddShape(go, S::kBox, {1.6f, 1, 0.08f}, {0, 2.4f, 0}, {0.1f, 0.45f, 0.2f, 1});
  }
}

// ---- weather ----------------------------------------------------------------------------------

// Keeps an effect over the patch of world the camera looks at, level whatever its pitch:
// the drive camera's, or a cutscene's while one flies.
class OverTheView : public engine::Component {
 public:
  engine::Handle<engine::Camera> camera;
  // `ahead` is measured along the ground from the camera; `height` is a height in the world, not
  // above the camera.
  float ahead = 16, height = 14;

 protected:
  void LateUpdate() override {
    // Done in LateUpdate, so that camera moves made in Update are already in place. The main
    // camera comes first and the stored one is the fallback; with neither, the effect stays where
    // it was.
    engine::Camera* view = engine::Camera::main();
    if (!view) view = camera.get();
    if (!view) return;
    Transform* c = view->transform();
    Vector3 f = c->forward();
    f.y = 0;
    // Flattening and normalizing keeps the distance the same at every pitch. A camera looking
    // straight down has no flat heading left, so +z stands in and a zero length is not normalized.
    // A camera at (10, 5, 20) facing +z, with ahead 18 and height 14, puts the effect at (10, 14,
    // 38).
    f = f.sqrMagnitude() > 1e-6f ? f.normalized() : Vector3{0, 0, 1};
    Vector3 p = c->position() + f * ahead;
    transform()->position({p.x, height, p.z});
  }
};

GameObject* WeatherEffect(const char* name, Transform* parent, engine::Camera* camera, float ahead,
                          float height, const engine::ParticleSystem::Settings* settings) {
  // Null settings give an empty object that merely holds its place in BuildWeather's lists, so one
  // index means the same weather in both. Settings that are given are copied, so the caller's may
  // be locals. Either way the object comes back switched off.
  GameObject* go = GameObject::Create(name, parent);
  if (settings) {
    go->AddComponent<engine::ParticleSystem>()->settings = *settings;
    auto* follow = go->AddComponent<OverTheView>();
    follow->camera = camera;
    follow->ahead = ahead;
    follow->height = height;
  }
  go->SetActive(false);
  return go;
}

}  // namespace

// Object names carry the record's index, but the lists hold only what was built. If firefighter
// record 1 has no walk, FireFighter0 and FireFighter2 stand at positions 0 and 1 of the list. A
// record index is therefore no index into firefighters or scriptedCarTriggers.
HazardObjects BuildHazards(const content::HazardsRecord& h, Transform* parent) {
  HazardObjects out;
  out.root = GameObject::Create("Hazards", parent);
  Transform* t = out.root->transform();
  for (size_t i = 0; i < h.stoneFalls.size(); ++i)
    out.stoneFalls.push_back(StoneFall(h.stoneFalls[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.animals.size(); ++i) {
    const content::AnimalRunRecord& a = h.animals[i];
    // Built before its trigger, which needs the finished animal and its Animator. Both lists grow
    // by one per record, so the same index gives an animal and its trigger.
    GameObject* animal = Animal(a, t, static_cast<int>(i));
    GameObject* trigger = At("AnimalRun" + std::to_string(i), t, a.trigger);
    RoadTrigger(trigger);
    auto* run = trigger->AddComponent<game::animalruntrigger>();
    run->animal = animal;
    run->animalAnimator = animal->GetComponent<engine::Animator>();
    // The end point hangs under the trigger and not under the animal, or it would move along with
    // the animal it is meant to stop.
    run->EndPoint = At("EndPoint", trigger->transform(), a.end);
    run->speed = a.speed;
    out.animals.push_back(animal);
    out.animalTriggers.push_back(trigger);
  }
  for (size_t i = 0; i < h.glass.size(); ++i)
    out.glass.push_back(ShopWindow(h.glass[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.boxStacks.size(); ++i)
    out.boxStacks.push_back(BoxStack(h.boxStacks[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.trolleys.size(); ++i)
    out.trolleys.push_back(Trolley(h.trolleys[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.platforms.size(); ++i)
    out.platforms.push_back(Platform(h.platforms[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.firefighters.size(); ++i)
    if (!h.firefighters[i].walk.empty())
      out.firefighters.push_back(FireFighter(h.firefighters[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.turns.size(); ++i)
    out.turns.push_back(Turn(h.turns[i], t, static_cast<int>(i)));
  for (size_t i = 0; i < h.scriptedCars.size(); ++i) {
    if (h.scriptedCars[i].points.empty()) continue;
    GameObject* trigger = nullptr;
    // The returned car is not kept: it lives on under the hazards root and is linked through its
    // trigger's script.
    ScriptedCar(h.scriptedCars[i], t, static_cast<int>(i), trigger);
    out.scriptedCarTriggers.push_back(trigger);
  }
  return out;
}

GameObject* BuildPropSets(const std::vector<content::PropSetRecord>& sets, Transform* parent) {
  GameObject* root = GameObject::Create("RandomProps", parent);
  // Every set becomes a switched-off group, listed in content order. Nothing here turns one on;
  // that is left to this component.
  auto* turns = root->AddComponent<game::randomprops>();
  for (const content::PropSetRecord& set : sets) {
    GameObject* group = GameObject::Create(set.name, root->transform());
    for (const content::PropRecord& item : set.items)
      Prop(item, group->transform());
    group->SetActive(false);
    turns->props.emplace_back(group);
  }
  return root;
}

// Both effect lists and `looks` share one order: 0 sunny, 1 rain, 2 fog. The first list holds what
// is in the air and the second what is near the ground, so new weather needs an entry in each,
// empty or not.
GameObject* BuildWeather(engine::Camera* camera) {
  GameObject* go = GameObject::Create("WeatherManager");
  auto* weather = go->AddComponent<game::WeatherManager>();
  Transform* t = go->transform();

  // Rain over the view, mist drifting low through it; the sunny day has its clear air.
  auto rain = engine::ParticlePresets::Rain();
  rain.boxSize = {60, 0, 60};
  // Drops live 0.7 s, so 1400 a second keeps about 980 in the air, below the cap of 1400. A life
  // of 1 s or more would reach the cap and thin the rain.
  rain.rateOverTime = 1400;
  rain.maxParticles = 1400;
  rain.lifetimeMin = rain.lifetimeMax = 0.7f;
  auto mist = engine::ParticleSystem::Settings{};
  mist.shape = engine::ParticleSystem::EmitShape::kBox;
  mist.boxSize = {70, 3, 70};
  mist.speedMin = 0.3f;
  mist.speedMax = 0.8f;
  mist.angle = 80;
  mist.lifetimeMin = 4;
  mist.lifetimeMax = 7;
  mist.sizeMin = 8;
  mist.sizeMax = 14;
  mist.endSize = 1.4f;
  mist.startColor = {0.86f, 0.88f, 0.9f, 0.09f};
  mist.endColor = {0.86f, 0.88f, 0.9f, 0};
  // At 12 a second and at most 7 s of life, up to about 84 puffs exist at once, within the cap of
  // 160.
  mist.rateOverTime = 12;
  mist.maxParticles = 160;
  auto splashes = engine::ParticleSystem::Settings{};
  splashes.shape = engine::ParticleSystem::EmitShape::kBox;
  splashes.boxSize = {40, 0, 40};
  splashes.speedMin = 1;
  splashes.speedMax = 2;
  splashes.angle = 30;
  splashes.gravityModifier = 0.5f;
  splashes.lifetimeMin = 0.2f;
  splashes.lifetimeMax = 0.35f;
  splashes.sizeMin = 0.08f;
  splashes.sizeMax = 0.14f;
  splashes.startColor = {0.85f, 0.9f, 1, 0.8f};
  splashes.endColor = {0.85f, 0.9f, 1, 0};
  // At 300 a second and at most 0.35 s of life, about 105 splashes exist at once, within the cap
  // of 200.
  splashes.rateOverTime = 300;
  splashes.maxParticles = 200;
  weather->particelobjects = {WeatherEffect("SunnyAir", t, camera, 0, 0, nullptr),
                              WeatherEffect("Rain", t, camera, 18, 14, &rain),
                              WeatherEffect("Mist", t, camera, 30, 1.5f, &mist)};
  weather->particelobjectsAnother = {WeatherEffect("SunnyGround", t, camera, 0, 0, nullptr),
                                     WeatherEffect("RainSplashes", t, camera, 14, 0.05f, &splashes),
                                     WeatherEffect("FogGround", t, camera, 0, 0, nullptr)};

  weather->daySunyskybox = engine::Skybox::Create();
  auto rainy = engine::Skybox::Create();
  rainy->top = {0.33f, 0.36f, 0.42f, 1};
  rainy->horizon = {0.58f, 0.61f, 0.66f, 1};
  rainy->sun = false;
  rainy->clouds = 16;
  rainy->cloudColor = {0.45f, 0.47f, 0.52f, 1};
  rainy->cloudElevation = 18;
  weather->dayRainyskybox = rainy;
  auto foggy = engine::Skybox::Create();
  foggy->top = {0.7f, 0.73f, 0.77f, 1};
  foggy->horizon = {0.84f, 0.85f, 0.86f, 1};
  foggy->sunColor = {0.96f, 0.95f, 0.88f, 1};
  foggy->sunElevation = 20;
  foggy->clouds = 0;
  weather->dayFogyskybox = foggy;

  // Entry 0 is not touched, so the sunny day keeps the component's own defaults.
  weather->looks[1].lightIntensity = 0.72f;
  weather->looks[1].fog = {true, {0.55f, 0.58f, 0.63f, 1}, 90, 420};
  weather->looks[2].lightIntensity = 0.88f;
  // The fog has the colour of the foggy sky's horizon, so distant things fade into the sky without
  // an edge. Change the two together.
  weather->looks[2].fog = {true, {0.84f, 0.85f, 0.86f, 1}, 12, 130};
  return go;
}

void AddTruckLights(GameObject* truck, float width, float length, float cabHeight) {
  // The offsets take the truck's origin to be on the ground in its middle, with the front towards
  // +z. At width 2.5, length 7 and cab height 3, the headlamps sit 0.9 to either side at y = 1.05
  // and z = 3.55. All lights share one parent, which carries the day and night script.
  GameObject* lights = GameObject::Create(kTruckLights, truck->transform());
  lights->AddComponent<game::DayNightLight>();
  constexpr Color kLamp{1, 0.97f, 0.8f, 1};
  constexpr Color kBeam{1, 0.95f, 0.7f, 0.25f};
  for (int s = -1; s <= 1; s += 2) {
    AddShape(lights, S::kBox, {0.4f, 0.25f, 0.08f},
             {s * (width / 2 - 0.35f), cabHeight * 0.35f, length / 2 + 0.05f}, kLamp, true);
    AddShape(lights, S::kBox, {0.25f, 0.2f, 0.06f}, {s * (width / 2 - 0.25f), 1, -length / 2 - 0.04f},
             {0.9f, 0.1f, 0.08f, 1}, true);
  }
  // The beam is a flat quad 14 long centred 7.2 ahead of the front, so it runs from 0.2 to 14.2 m
  // ahead. Lying 0.02 above the marking height keeps it from flickering against the road's painted
  // lines.
  AddShape(lights, S::kQuad, {width * 1.6f, 0, 14}, {0, kMarkingHeight + 0.02f, length / 2 + 7.2f}, kBeam,
           true);
}

void AddTrolleyHitch(GameObject* truck, float length) {
  GameObject* hitch = GameObject::Create(kTrolleyHitch, truck->transform());
  hitch->tag(kTrolleyHitch);
  // For a truck 7 long the centre comes to z = -3.9. With a depth of 0.8, the trigger begins right
  // at the rear edge and reaches 0.8 behind it.
  hitch->transform()->localPosition({0, 0, -length / 2 - 0.4f});
  Box(hitch, {0.8f, 1, 0.8f}, true);
}

}  // namespace scenes::world
