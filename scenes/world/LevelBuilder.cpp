/*
 * Turns a level record into a tree of game objects and hands back pointers to the parts in a
 * LevelObjects. BuildLevel makes the level object, then fills it in a fixed order: place markers,
 * gates, cutscene groups, pickups, obstacles, ponds, hazards and, for parking levels, the bay. The
 * small helpers above it build one kind of object apiece, setting its pose, tag, collider and
 * shapes where it needs them. The road graph is read only to turn the gates, and shapes never
 * collide by themselves: contact comes from the box colliders added next to them.
 */
#include "scenes/world/LevelBuilder.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/visual.h"
#include "game/run/doomoffset.h"
#include "kit/navigation/RoadGraph.h"
#include "scenes/world/HazardBuilder.h"
#include "scenes/world/Shapes.h"

namespace scenes::world {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::Visual;
using game::content::LevelRecord;
using game::content::Pose;

namespace {

constexpr Color kGate{1, 0.55f, 0.05f, 1};
constexpr Color kGateBanner{0.1f, 0.75f, 0.95f, 1};
constexpr Color kCoin{1, 0.82f, 0.15f, 1};
constexpr Color kClock{0.25f, 0.55f, 1, 1};
constexpr Color kWater{0.16f, 0.36f, 0.62f, 1};
constexpr Color kBayLine{1, 1, 1, 1};
constexpr Color kBayFill{0.95f, 0.8f, 0.15f, 1};
constexpr float kGateWidth = 15;  // wide enough for the broadest road
constexpr float kGateDepth = 6;

// Sets the world pose, not the local one, so the record's coordinates hold wherever the parent
// stands.
GameObject* Marker(const std::string& name, Transform* parent, const Pose& pose) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->position(pose.position);
  go->transform()->rotation(engine::Quaternion::Euler(0, pose.yaw, 0));
  return go;
}

// The centre is raised by half the height so the box stands on the object's origin: a height of 4
// covers 0 to 4 above it.
engine::BoxCollider* Trigger(GameObject* go, Vector3 size) {
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->isTrigger(true);
  box->size(size);
  box->center({0, size.y / 2, 0});
  return box;
}

// The direction of the road at `p`, as a yaw.
float RoadYaw(const kit::RoadGraph& graph, Vector3 p) {
  kit::RoadProjection on = graph.Project(p);
  // Without a road to project on, the gate keeps yaw 0 and lies across the z axis.
  if (!on.valid) return 0;
  // The yaw follows the edge from `from` to `to`, whichever way the truck drives. That is enough
  // for a gate, which is the same from both sides. An edge running along +x gives 90.
  return YawOf(graph.position(on.to) - graph.position(on.from));
}

// A gate over the road with the trigger across it: tag "CheckPoint".
GameObject* Checkpoint(const std::string& name, Transform* parent, Vector3 at, float yaw) {
  GameObject* cp = GameObject::Create(name, parent);
  cp->tag("CheckPoint");
  cp->transform()->position(at);
  // The position is in world space but the yaw is local, so the gate lies across the road only
  // while the level and its parents are not turned.
  cp->transform()->localEulerAngles({0, yaw, 0});
  Trigger(cp, {kGateWidth, 4, kGateDepth});
  // The posts stand at x = -7.5 and 7.5, the ends of the trigger. They have no collider, so a
  // truck clipping one drives through it.
  for (int s = -1; s <= 1; s += 2)
    AddShape(cp, Visual::Shape::kBox, {0.5f, 6, 0.5f}, {s * kGateWidth / 2, 3, 0}, kGate, true);
  // The banner hangs from 5.75 to 6.85, above the 4 high trigger.
  AddShape(cp, Visual::Shape::kBox, {kGateWidth + 0.5f, 1.1f, 0.3f}, {0, 6.3f, 0}, kGateBanner, true);
  AddShape(cp, Visual::Shape::kQuad, {kGateWidth - 2, 0, 0.8f}, {0, kMarkingHeight, 0}, kGate, true);
  return cp;
}

// The result keeps the order of `points`, and the number in the name is the index in it. With no
// points the group is still created, empty, and the result is empty.
std::vector<GameObject*> Checkpoints(const std::string& group, Transform* level,
                                     const std::vector<Vector3>& points, const kit::RoadGraph& graph) {
  GameObject* root = GameObject::Create(group, level);
  std::vector<GameObject*> out;
  for (size_t i = 0; i < points.size(); ++i)
    out.push_back(Checkpoint("CheckPoint" + std::to_string(i), root->transform(), points[i],
                             RoadYaw(graph, points[i])));
  return out;
}

GameObject* Obstacle(const game::content::ObstacleRecord& o, Transform* parent, int i) {
  GameObject* go = GameObject::Create("Hurdle" + std::to_string(i), parent);
  go->tag("Hurdle");
  go->transform()->position(o.position);
  go->transform()->localEulerAngles({0, o.yaw, 0});
  // The collider is solid and takes the record's size whatever the kind; the branches below only
  // choose the looks. A kind that matches none of the names becomes a cone.
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size(o.size);
  box->center({0, o.size.y / 2, 0});
  if (o.kind == "barrier") {
    // Red and white boards on two legs.
    for (int k = 0; k < 4; ++k)
      AddShape(go, Visual::Shape::kBox, {o.size.x / 4, o.size.y * 0.45f, o.size.z * 0.3f},
               {(static_cast<float>(k) - 1.5f) * o.size.x / 4, o.size.y * 0.72f, 0},
               k % 2 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.85f, 0.12f, 0.1f, 1});
    // The legs reach half the height, just where the boards begin (0.72 - 0.225 = 0.495 of the
    // height).
    for (int s = -1; s <= 1; s += 2)
      AddShape(go, Visual::Shape::kBox, {0.12f, o.size.y * 0.5f, o.size.z * 0.8f},
               {s * o.size.x * 0.4f, o.size.y * 0.25f, 0}, {0.3f, 0.3f, 0.32f, 1});
  } else if (o.kind == "crate") {
    AddShape(go, Visual::Shape::kBox, o.size, {0, o.size.y / 2, 0}, {0.62f, 0.44f, 0.24f, 1});
  } else if (o.kind == "barrel") {
    // Two barrels side by side, as thick as the obstacle is deep; they just touch when the width
    // is twice the depth.
    for (int k = -1; k <= 1; k += 2)
      AddShape(go, Visual::Shape::kCylinder, {o.size.z, o.size.y, 1}, {k * o.size.x * 0.25f, o.size.y / 2, 0},
               {0.2f, 0.4f, 0.75f, 1});
  } else {  // a traffic cone
    // The foot plate is 1.3 times the collider's footprint, so its rim can be driven over without
    // a hit.
    AddShape(go, Visual::Shape::kBox, {o.size.x * 1.3f, 0.06f, o.size.z * 1.3f}, {0, 0.03f, 0},
             {0.95f, 0.45f, 0.05f, 1});
    AddShape(go, Visual::Shape::kBox, {o.size.x * 0.6f, o.size.y, o.size.z * 0.6f}, {0, o.size.y / 2, 0},
             {1, 0.5f, 0.05f, 1});
    // The white band is slightly wider than the body (0.62 against 0.6), so its faces stand proud
    // instead of coinciding with the body's.
    AddShape(go, Visual::Shape::kBox, {o.size.x * 0.62f, o.size.y * 0.18f, o.size.z * 0.62f},
             {0, o.size.y * 0.6f, 0}, {0.97f, 0.97f, 0.97f, 1}, true);
  }
  return go;
}

// A parked car in the way: tag "HurdleCar".
GameObject* HurdleCar(const Pose& pose, Transform* parent, int i) {
  static const Color kPaints[] = {{0.75f, 0.1f, 0.12f, 1},
                                  {0.2f, 0.3f, 0.6f, 1},
                                  {0.85f, 0.85f, 0.85f, 1},
                                  {0.15f, 0.15f, 0.16f, 1},
                                  {0.3f, 0.55f, 0.3f, 1}};
  GameObject* go = GameObject::Create("HurdleCar" + std::to_string(i), parent);
  go->tag("HurdleCar");
  go->transform()->position(pose.position);
  go->transform()->localEulerAngles({0, pose.yaw, 0});
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size({1.9f, 1.5f, 4.4f});
  box->center({0, 0.75f, 0});
  // Paints repeat every five cars: car 7 gets the paint at index 2.
  Color paint = kPaints[static_cast<size_t>(i) % 5];
  AddShape(go, Visual::Shape::kBox, {1.9f, 0.75f, 4.4f}, {0, 0.6f, 0}, paint);
  AddShape(go, Visual::Shape::kBox, {1.7f, 0.6f, 2.2f}, {0, 1.27f, -0.2f}, {0.15f, 0.2f, 0.28f, 1});
  return go;
}

}  // namespace

std::string LevelName(int number) {
  return "Level" + std::to_string(number);
}

LevelObjects BuildLevel(const LevelRecord& r, const kit::RoadGraph& graph, Transform* parent) {
  LevelObjects out;
  // Only a pointer is kept, so the record must outlive the returned objects.
  out.record = &r;
  GameObject* level = GameObject::Create(LevelName(r.number), parent);
  Transform* t = level->transform();
  out.level = level;
  // The start must stay the first child: the run takes the level's first child as the truck's place.
  out.startPos = Marker("StartPos", t, r.start)->transform();
  out.fpos = Marker("FPos", t, r.finish);
  out.fpos->tag("FPos");
  out.lineRenderFinalPos = Marker("LineRenderFinalPos", t, {r.routeDestination, 0})->transform();
  out.checkpoints = Checkpoints("LevelsCheckPoints", t, r.checkpoints, graph);
  // `tasks` holds the tasks after the first, so tasks[0] fills the fields numbered 2 and tasks[1]
  // those numbered 3. Entries beyond the second are not built.
  if (r.tasks.size() >= 1) {
    out.startPos2 = Marker("StartPos2", t, r.tasks[0].start)->transform();
    out.finalPos2 = Marker("FinalPos2", t, r.tasks[0].finish)->transform();
    out.task2CheckPoints = Checkpoints("Task2CheckPoints", t, r.tasks[0].checkpoints, graph);
  }
  if (r.tasks.size() >= 2) {
    out.startPos3 = Marker("StartPos3", t, r.tasks[1].start)->transform();
    out.finalPos3 = Marker("FinalPos3", t, r.tasks[1].finish)->transform();
    out.task3CheckPoints = Checkpoints("Task3CheckPoints", t, r.tasks[1].checkpoints, graph);
  }
  // These groups are made for every level, so their pointers are set even when there is no second
  // or third task.
  out.extraForTask1 = GameObject::Create("ExtraForTask1", t);
  out.extraForTask2 = GameObject::Create("ExtraForTask2", t);
  out.extraForTask3 = GameObject::Create("ExtraForTask3", t);
  out.extrathings = GameObject::Create("extrathings", t);

  GameObject* pickups = GameObject::Create("Pickups", t);
  for (size_t i = 0; i < r.coinBoxes.size(); ++i) {
    GameObject* box = GameObject::Create("CoinsBox" + std::to_string(i), pickups->transform());
    box->tag("CoinsBox");
    box->transform()->position(r.coinBoxes[i]);
    // The trigger is much wider than the 1.4 box seen inside it, so passing close by is enough to
    // touch it.
    Trigger(box, {4, 3, 4});
    AddShape(box, Visual::Shape::kBox, {1.4f, 1.4f, 1.4f}, {0, 1.6f, 0}, kCoin, true);
    AddShape(box, Visual::Shape::kBox, {1.5f, 0.3f, 1.5f}, {0, 1.6f, 0}, {0.7f, 0.45f, 0.05f, 1});
    out.coinBoxes.push_back(box);
  }
  for (size_t i = 0; i < r.timers.size(); ++i) {
    GameObject* timer = GameObject::Create("Timer" + std::to_string(i), pickups->transform());
    timer->tag("Timer");
    timer->transform()->position(r.timers[i]);
    Trigger(timer, {4, 3, 4});
    GameObject* face = ShapeObject("Clock", timer->transform(), Visual::Shape::kCylinder, {0, 2, 0},
                                   {1.8f, 0.3f, 1}, kClock, 0, true);
    // Tips the cylinder from lying flat to standing upright, like a clock on a wall. The hand
    // added next is laid out in this tipped frame: its 0.4 along local y passes through the 0.3
    // thick face and shows on both sides.
    face->transform()->localEulerAngles({90, 0, 0});
    AddShape(face, Visual::Shape::kBox, {0.15f, 0.4f, 0.7f}, {0, 0, 0.25f}, Color::white(), true);
    out.timers.push_back(timer);
  }

  GameObject* obstacles = GameObject::Create("Obstacles", t);
  for (size_t i = 0; i < r.obstacles.size(); ++i)
    out.obstacles.push_back(Obstacle(r.obstacles[i], obstacles->transform(), static_cast<int>(i)));
  // Cars share the parent with the hurdles but are numbered from 0 on their own and returned in
  // their own list.
  for (size_t i = 0; i < r.hurdleCars.size(); ++i)
    out.hurdleCars.push_back(HurdleCar(r.hurdleCars[i], obstacles->transform(), static_cast<int>(i)));

  GameObject* drops = GameObject::Create("DropZones", t);
  auto water =
      engine::Material::Create(kWater, engine::Material::Pattern::kStripes, {0.22f, 0.45f, 0.72f, 1});
  water->mainTextureScale = {6, 1};
  for (size_t i = 0; i < r.dropZones.size(); ++i) {
    const game::content::AreaRecord& z = r.dropZones[i];
    GameObject* zone = GameObject::Create("Ground" + std::to_string(i), drops->transform());
    zone->tag("Ground");
    zone->transform()->position(z.position);
    zone->transform()->localEulerAngles({0, z.yaw, 0});
    Trigger(zone, {z.size.x, 2, z.size.z});
    // The ponds share one water material whose ripples drift.
    AddShape(zone, Visual::Shape::kQuad, {z.size.x, 0, z.size.z}, {}, kWater)->material = water;
    // One component is enough, because the material it would move is shared by all the ponds.
    if (i == 0) zone->AddComponent<game::doomoffset>();
    // A low kerb round the water, so it reads as a pond and not as paint.
    for (int s = -1; s <= 1; s += 2) {
      // Kerbs are centred on the water's edge and run 0.5 longer than the side, which closes the
      // corners: a 10 by 8 pond gets side kerbs 8.5 long and end kerbs 10.5 long. They have no
      // collider, so a truck can roll over them into the trigger.
      AddShape(zone, Visual::Shape::kBox, {0.5f, 0.4f, z.size.z + 0.5f}, {s * z.size.x / 2, 0.2f, 0},
               {0.5f, 0.5f, 0.48f, 1});
      AddShape(zone, Visual::Shape::kBox, {z.size.x + 0.5f, 0.4f, 0.5f}, {0, 0.2f, s * z.size.z / 2},
               {0.5f, 0.5f, 0.48f, 1});
    }
    out.dropZones.push_back(zone);
  }

  out.hazards = BuildHazards(r.hazards, t);

  if (r.parking()) {
    const game::content::AreaRecord& b = r.bay;
    GameObject* bay = GameObject::Create("Bay", t);
    bay->transform()->position(b.position);
    bay->transform()->localEulerAngles({0, b.yaw, 0});
    // The fill lies 0.01 below the lines, so the lines are drawn over it and the two don't share a
    // plane.
    AddShape(bay, Visual::Shape::kQuad, {b.size.x, 0, b.size.z}, {0, kMarkingHeight - 0.01f, 0}, kBayFill,
             true);
    for (int s = -1; s <= 1; s += 2)
      AddShape(bay, Visual::Shape::kQuad, {0.25f, 0, b.size.z}, {s * b.size.x / 2, kMarkingHeight, 0},
               kBayLine, true);
    // Only the +z end gets a line; the -z end stays open, so the bay's yaw points from its open
    // end to its closed one.
    AddShape(bay, Visual::Shape::kQuad, {b.size.x, 0, 0.25f}, {0, kMarkingHeight, b.size.z / 2}, kBayLine,
             true);
  }
  return out;
}

}  // namespace scenes::world
