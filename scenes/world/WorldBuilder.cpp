/*
 * Turns the world and level records into scene objects and hands them back in one GameplayWorld.
 * BuildCommon does the work for both entry points, which differ in the records they pass and in
 * whether traffic is set up. The road graph is filled before the levels, because BuildLevel reads
 * it. Levels, trucks, finish gate and traffic spawner are left switched off for the run, or
 * PreviewLevel, to switch on. Free-mode extras and fresh level copies are stored as functions that
 * read the records when called, so those records must outlive the world.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "game/freemode/CardScriptOfWorldCard.h"
#include "game/freemode/FreeModeMissionNo.h"
#include "game/ui/NeonFinish.h"
#include "game/ui/ObjectRotation.h"
#include "game/ui/helifanrotate.h"
#include "game/ui/skyboxrotate.h"
#include "kit/minimap/Minimap.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/FollowCamera.h"
#include "scenes/world/GameplayWorld.h"
#include "scenes/world/HazardBuilder.h"
#include "scenes/world/Shapes.h"

namespace scenes::world {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::Visual;
using game::content::PlaceRecord;
using game::content::RoadRecord;
using game::content::WorldFile;

namespace {

using S = Visual::Shape;
constexpr Color kAsphalt{0.27f, 0.27f, 0.29f, 1};
constexpr Color kHighway{0.23f, 0.23f, 0.25f, 1};
constexpr Color kLineWhite{0.93f, 0.93f, 0.9f, 1};
constexpr Color kLineYellow{0.96f, 0.8f, 0.15f, 1};
constexpr Color kConcrete{0.62f, 0.62f, 0.6f, 1};
constexpr Color kGlass{0.2f, 0.3f, 0.42f, 1};
constexpr Color kWhite{0.92f, 0.92f, 0.9f, 1};
constexpr Color kRed{0.82f, 0.12f, 0.1f, 1};
// Dash and gap add up to a 12-unit period, of which 3 units are painted.
constexpr float kDash = 3, kDashGap = 9;

// Scales the colour channels and leaves alpha alone. Nothing is clamped, so f is expected to lie
// between 0 and 1.
Color Darker(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// ---- roads ------------------------------------------------------------------------------

using JunctionKey = std::pair<int, int>;
// Rounds x and z to whole units and drops the height, so points of different roads meet when they
// round to the same pair. For example (10.4, 3.6) gives the key (10, 4).
JunctionKey KeyOf(Vector3 p) {
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
}

// Rounds the road's corners first, then paints each straight piece on its own. The junction map is
// read through find, since operator[] would add entries and BuildCommon later lays a patch for
// every entry.
void DrawRoad(const RoadRecord& r, Transform* parent, std::map<JunctionKey, float>& junctions) {
  std::vector<Vector3> pts = kit::RoundCorners(r.points, r.cornerRadius);
  GameObject* road = GameObject::Create(r.name, parent);
  bool lot = r.kind == "aisle";
  Color surface = r.kind == "highway" ? kHighway : kAsphalt;
  // The || binds tighter than the ?:, so streets and aisles get white and every other kind gets
  // yellow.
  Color centre = r.kind == "street" || lot ? kLineWhite : kLineYellow;
  for (size_t i = 1; i < pts.size(); ++i) {
    Vector3 a = pts[i - 1], b = pts[i];
    Vector3 d = b - a;
    // Length and heading are taken in the ground plane, because the surface strip is laid flat at
    // height 0.
    d.y = 0;
    float len = d.magnitude();
    // Skips slivers, which have no usable heading, and keeps the division by len further down away
    // from zero.
    if (len < 0.05f) continue;
    float yaw = YawOf(d);
    Vector3 mid = (a + b) * 0.5f;
    // A little longer than the piece, so the pieces of a bend overlap instead of leaving wedges.
    Flat("Surface", road->transform(), {mid.x, 0, mid.z}, r.width, len + 0.6f, surface, yaw);
    // An aisle gets its surface and no lines of its own; ParkingLot paints the bays.
    if (lot) continue;
    // right is dir turned a quarter turn in the ground plane: a road heading along +z (0, 0, 1)
    // has its right at +x (1, 0, 0).
    Vector3 dir = d / len, right{dir.z, 0, -dir.x};
    // Edge lines along both sides, and a dashed centre line.
    // Edge lines stop short of a junction, so the road crossing it stays open.
    auto it0 = junctions.find(KeyOf(a)), it1 = junctions.find(KeyOf(b));
    // Cuts 0.6 of the widest road's width, a little over its half. At a 10-wide junction the line
    // stops 6 units from the centre, one unit clear of the crossing road's edge.
    float cut0 = it0 != junctions.end() ? it0->second * 0.6f : 0,
          cut1 = it1 != junctions.end() ? it1->second * 0.6f : 0;
    float edgeLen = len - cut0 - cut1;
    // On a short piece the two cuts can use up the whole length or more, leaving edgeLen small or
    // negative, and then no edge line is drawn.
    if (edgeLen > 1) {
      // The middle moves when the cuts differ. With len 100, cut0 6 and cut1 0 the line is 94 long
      // and centred 53 from a, so it runs from 6 to 100.
      Vector3 edgeMid = a + dir * (cut0 + edgeLen / 2);
      for (int s = -1; s <= 1; s += 2) {
        Vector3 e = edgeMid + right * (s * (r.width / 2 - 0.45f));
        Flat("Edge", road->transform(), e, 0.22f, edgeLen, kLineWhite, yaw, true);
      }
    }
    if (len > 40) {
      // The cast drops the part period at the end. A 50-long piece gets 4 dashes, centred at 6,
      // 18, 30 and 42, and its last 2 units stay bare.
      int dashes = static_cast<int>(len / (kDash + kDashGap));
      for (int k = 0; k < dashes; ++k) {
        Vector3 p = a + dir * ((static_cast<float>(k) + 0.5f) * (kDash + kDashGap));
        Flat("Dash", road->transform(), p, 0.25f, kDash, centre, yaw, true);
      }
    } else if (r.kind == "highway") {
      // Highway pieces of 40 or less, such as the short ones of a bend, get a single mark over
      // half their length. Other kinds get no centre line on such pieces.
      Flat("Dash", road->transform(), mid, 0.25f, len * 0.5f, centre, yaw, true);
    }
  }
}

// Where roads meet (a point more than one road passes through or ends at), and the widest
// road there.
std::map<JunctionKey, float> Junctions(const WorldFile& w) {
  // Points are counted rather than roads, so a road that closes on its own start also makes a
  // junction. Roads that cross where they share no listed point are not found.
  std::map<JunctionKey, int> count;
  std::map<JunctionKey, float> width;
  for (const RoadRecord& r : w.roads)
    for (const Vector3& p : r.points) {
      ++count[KeyOf(p)];
      // A key seen for the first time starts at width 0, so max works without a separate check.
      width[KeyOf(p)] = std::max(width[KeyOf(p)], r.width);
    }
  std::map<JunctionKey, float> out;
  for (auto& [k, n] : count)
    if (n > 1) out[k] = width[k];
  return out;
}

// ---- buildings ------------------------------------------------------------------------

// A building of slabs: a ground floor, bands of windows between wall bands, a roof with a
// plant room. Slabs side by side rather than windows laid over a wall (see TruckBuilder).
void Building(const game::content::BuildingRecord& b, Transform* parent, int index) {
  GameObject* go = GameObject::Create("Building" + std::to_string(index), parent);
  go->transform()->localPosition(b.position);
  go->transform()->localEulerAngles({0, b.yaw, 0});
  Vector3 s = b.size;
  // The ground floor is 4.5 high, or 40% of a building lower than 11.25, so a 6-high one gets 2.4
  // and keeps room for windows above.
  float ground = std::min(4.5f, s.y * 0.4f);
  AddShape(go, S::kBox, {s.x, ground, s.z}, {0, ground / 2, 0}, Darker(b.color, 0.85f));
  // One band for each full 6 units above the ground floor, held between 1 and 3. A 20-high
  // building has 15.5 left, which gives 2 bands of 7.75; a 40-high one stops at 3 taller bands.
  int bands = std::clamp(static_cast<int>((s.y - ground) / 6), 1, 3);
  float storey = (s.y - ground) / static_cast<float>(bands);
  for (int i = 0; i < bands; ++i) {
    float y0 = ground + storey * static_cast<float>(i);
    // Each storey is 45% glass below and 55% wall above. The centres follow from that: 0.225 is
    // half of 0.45, and 0.725 is 0.45 plus half of 0.55. The glass is 0.15 narrower on each side,
    // so it sits recessed between the wall slabs.
    AddShape(go, S::kBox, {s.x - 0.3f, storey * 0.45f, s.z - 0.3f}, {0, y0 + storey * 0.225f, 0}, kGlass);
    AddShape(go, S::kBox, {s.x, storey * 0.55f, s.z}, {0, y0 + storey * 0.725f, 0}, b.color);
  }
  // The plant room is 2.2 high, so a centre 1.1 above s.y stands it on the roof, off to one
  // corner.
  AddShape(go, S::kBox, {s.x * 0.3f, 2.2f, s.z * 0.3f}, {s.x * 0.15f, s.y + 1.1f, -s.z * 0.15f},
           Darker(b.color, 0.7f));
  Solid(go, s);
}

// ---- places -----------------------------------------------------------------------------

void PetrolStation(Transform* t) {
  Flat("Forecourt", t, {0, 0, 0}, 34, 26, kConcrete);
  // A canopy on four posts over two pump islands, a shop and a tall price sign.
  for (int x = -1; x <= 1; x += 2)
    for (int z = -1; z <= 1; z += 2)
      Block("Post", t, {x * 10.0f, 0, z * 6.0f}, {0.5f, 5.5f, 0.5f}, kWhite);
  // The canopy spans heights 5.65 to 6.35 and the red band 5.35 to 5.65, so they meet without
  // sharing space. Move one and the other has to follow.
  ShapeObject("Canopy", t, S::kBox, {0, 6.0f, 0}, {24, 0.7f, 16}, kWhite);
  ShapeObject("CanopyBand", t, S::kBox, {0, 5.5f, 0}, {24, 0.3f, 16}, kRed, 0, true);
  for (int x = -1; x <= 1; x += 2) {
    Block("PumpIsland", t, {x * 5.0f, 0, 0}, {1.4f, 0.25f, 7}, kConcrete);
    for (int z = -1; z <= 1; z += 2) {
      GameObject* pump = Block("Pump", t, {x * 5.0f, 0.25f, z * 2.0f}, {0.9f, 1.8f, 0.7f}, kRed);
      // The display is 0.02 deeper than the pump, so it stands 0.01 proud at front and back and
      // its faces do not coincide with the pump's.
      AddShape(pump, S::kBox, {0.7f, 0.5f, 0.72f}, {0, 1.4f, 0}, {0.95f, 0.95f, 0.6f, 1}, true);
    }
  }
  Block("Shop", t, {0, 0, -11}, {20, 4.2f, 6}, {0.9f, 0.88f, 0.82f, 1});
  ShapeObject("ShopFront", t, S::kBox, {0, 2, -7.9f}, {16, 2.4f, 0.2f}, kGlass);
  Block("SignPole", t, {15, 0, 11}, {0.6f, 9, 0.6f}, {0.3f, 0.3f, 0.32f, 1});
  // The three sign parts are each 1 high and centred at 11, 10 and 9, which stacks them into one
  // sign from 8.5 to 11.5.
  ShapeObject("Sign", t, S::kBox, {15, 11, 11}, {3.2f, 1, 0.5f}, kRed, 0, true);
  ShapeObject("SignPanel", t, S::kBox, {15, 10, 11}, {3.2f, 1, 0.5f}, {1, 0.85f, 0.2f, 1}, 0, true);
  ShapeObject("SignBase", t, S::kBox, {15, 9, 11}, {3.2f, 1, 0.5f}, kRed, 0, true);
}

void Depot(Transform* t) {
  Flat("Yard", t, {0, 0, 0}, 50, 44, kConcrete);
  // Three storage tanks with a pipe run, and an office.
  for (int i = 0; i < 3; ++i) {
    // For a cylinder the first size is the diameter and the second the height. Tanks 11 wide at
    // 14-unit steps leave 3 units between them, and a centre at 6 stands the 12-high tank on the
    // ground.
    GameObject* tank =
        ShapeObject("StorageTank", t, S::kCylinder, {-14.0f + 14 * i, 6, 8}, {11, 12, 1}, kWhite);
    AddShape(tank, S::kCylinder, {11.3f, 1.2f, 1}, {0, 3, 0}, {0.85f, 0.25f, 0.15f, 1});
  }
  ShapeObject("Pipes", t, S::kBox, {0, 1.5f, -1}, {36, 0.6f, 0.6f}, {0.6f, 0.6f, 0.62f, 1});
  Block("Office", t, {-12, 0, -14}, {14, 5, 9}, {0.8f, 0.78f, 0.7f, 1});
  Block("LoadingBay", t, {10, 0, -12}, {14, 6, 12}, {0.55f, 0.58f, 0.62f, 1});
}

void Airport(Transform* t) {
  // A runway with its centre line, a terminal, a tower, a hangar and an airliner.
  Flat("Runway", t, {0, 0, 60}, 48, 420, {0.2f, 0.2f, 0.22f, 1}, 90);
  // Nineteen marks run from x -180 to 180. The runway is turned by 90 degrees, so its 420 length
  // lies along x and leaves 30 units beyond the last mark at each end.
  for (int i = -9; i <= 9; ++i)
    Flat("RunwayLine", t, {i * 20.0f, 0, 60}, 0.8f, 10, kWhite, 90, true);
  Flat("Apron", t, {0, 0, 0}, 160, 60, {0.45f, 0.45f, 0.46f, 1});
  Block("Terminal", t, {-30, 0, -40}, {80, 12, 22}, {0.82f, 0.84f, 0.86f, 1});
  ShapeObject("TerminalGlass", t, S::kBox, {-30, 6, -28.9f}, {74, 7, 0.3f}, kGlass);
  // The tower parts are stacked by their centres: the shaft ends at 30, the cab fills 30 to 34 and
  // the roof 34 to 34.8. A new shaft height means moving both others.
  ShapeObject("Tower", t, S::kCylinder, {45, 15, -40}, {6, 30, 1}, {0.85f, 0.85f, 0.85f, 1});
  ShapeObject("TowerCab", t, S::kCylinder, {45, 32, -40}, {10, 4, 1}, kGlass);
  ShapeObject("TowerRoof", t, S::kCylinder, {45, 34.4f, -40}, {10.6f, 0.8f, 1}, {0.9f, 0.3f, 0.2f, 1});
  Block("Hangar", t, {75, 0, 10}, {40, 16, 36}, {0.6f, 0.65f, 0.7f, 1});
  GameObject* plane = GameObject::Create("Airliner", t);
  // Position and heading sit on this empty parent, so the parts can be given in the plane's own
  // axes with the nose towards +z.
  plane->transform()->localPosition({10, 0, 8});
  plane->transform()->localEulerAngles({0, 70, 0});
  GameObject* body =
      ShapeObject("Fuselage", plane->transform(), S::kCylinder, {0, 4, 0}, {4.2f, 36, 1}, kWhite);
  // A cylinder stands upright, so it is tipped about x to make its 36 height the length of the
  // plane. Wings and tail are children of the plane, not of this object, and stay level.
  body->transform()->localEulerAngles({90, 0, 0});
  ShapeObject("Wings", plane->transform(), S::kBox, {0, 3.2f, 1}, {34, 0.5f, 6}, {0.8f, 0.82f, 0.85f, 1});
  ShapeObject("Tail", plane->transform(), S::kBox, {0, 8, -16}, {0.5f, 7, 4}, {0.1f, 0.35f, 0.75f, 1});
  ShapeObject("Stabiliser", plane->transform(), S::kBox, {0, 5, -16.5f}, {12, 0.4f, 3},
              {0.8f, 0.82f, 0.85f, 1});
  for (int s = -1; s <= 1; s += 2)
    ShapeObject("Engine", plane->transform(), S::kBox, {s * 7.0f, 2.2f, 2}, {1.8f, 1.8f, 4},
                {0.5f, 0.52f, 0.55f, 1});
  Block("FuelBowser", t, {-8, 0, 14}, {2.6f, 2.8f, 8}, {0.95f, 0.75f, 0.1f, 1});
  // A helicopter on its pad by the hangar, rotors turning.
  Flat("Helipad", t, {40, 0, 40}, 18, 18, {0.3f, 0.32f, 0.34f, 1});
  Flat("HelipadMark", t, {40, 0, 40}, 2, 9, kWhite, 0, true);
  GameObject* heli = GameObject::Create("Helicopter", t);
  heli->transform()->localPosition({40, 0, 40});
  heli->transform()->localEulerAngles({0, -30, 0});
  AddShape(heli, S::kSphere, {3.4f, 3, 4.6f}, {0, 2.1f, 0.6f}, {0.85f, 0.2f, 0.15f, 1});
  AddShape(heli, S::kBox, {0.5f, 0.6f, 6}, {0, 2.6f, -4}, {0.85f, 0.2f, 0.15f, 1});
  AddShape(heli, S::kBox, {2.6f, 0.15f, 0.15f}, {0, 0.3f, 0.4f}, {0.2f, 0.2f, 0.22f, 1});
  GameObject* mast = ShapeObject("Mast", heli->transform(), S::kCylinder, {0, 4, 0.4f}, {0.3f, 0.8f, 1},
                                 {0.2f, 0.2f, 0.22f, 1});
  // The blades get an object of their own under the mast, so the spinning component turns them and
  // leaves the mast and cabin still.
  GameObject* rotor = GameObject::Create("MainRotor", mast->transform());
  rotor->transform()->localPosition({0, 0.45f, 0});
  AddShape(rotor, S::kBox, {11, 0.08f, 0.45f}, {}, {0.15f, 0.15f, 0.17f, 1});
  AddShape(rotor, S::kBox, {0.45f, 0.08f, 11}, {}, {0.15f, 0.15f, 0.17f, 1});
  rotor->AddComponent<game::helifanrotate>()->rotation = {0, 20, 0};
  GameObject* tail = GameObject::Create("TailRotor", heli->transform());
  tail->transform()->localPosition({0.35f, 2.9f, -6.8f});
  AddShape(tail, S::kBox, {0.06f, 1.8f, 0.25f}, {}, {0.15f, 0.15f, 0.17f, 1});
  tail->AddComponent<game::helifanrotate>()->Speed = 25;
}

void Farm(Transform* t) {
  // Fields of crops, a red barn, a silo and the tractor waiting for its fuel.
  Flat("FieldWheat", t, {-40, 0, 10}, 60, 70, {0.78f, 0.68f, 0.3f, 1});
  Flat("FieldSoil", t, {40, 0, 10}, 60, 70, {0.45f, 0.32f, 0.2f, 1});
  // The rows run from x 14 to 62, inside the soil field, which spans 10 to 70.
  for (int i = 0; i < 7; ++i)
    Flat("Furrow", t, {14.0f + 8 * i, 0, 10}, 1.2f, 66, {0.35f, 0.5f, 0.25f, 1}, 0, true);
  Block("Barn", t, {-10, 0, -30}, {18, 9, 24}, {0.72f, 0.16f, 0.12f, 1});
  ShapeObject("BarnRoof", t, S::kBox, {-10, 9.6f, -30}, {19, 1.2f, 25}, {0.35f, 0.3f, 0.28f, 1});
  ShapeObject("BarnDoor", t, S::kBox, {-10, 3, -17.9f}, {7, 6, 0.2f}, kWhite);
  ShapeObject("Silo", t, S::kCylinder, {8, 9, -32}, {6, 18, 1}, {0.75f, 0.76f, 0.78f, 1});
  ShapeObject("SiloTop", t, S::kSphere, {8, 18, -32}, {6, 1, 1}, {0.7f, 0.71f, 0.73f, 1});
  GameObject* tractor = GameObject::Create("Tractor", t);
  tractor->transform()->localPosition({6, 0, -8});
  tractor->transform()->localEulerAngles({0, 30, 0});
  AddShape(tractor, S::kBox, {1.6f, 1.2f, 3.4f}, {0, 1.4f, 0.4f}, {0.2f, 0.55f, 0.2f, 1});
  AddShape(tractor, S::kBox, {1.6f, 1.6f, 1.6f}, {0, 2.8f, -0.7f}, kGlass);
  AddShape(tractor, S::kBox, {1.8f, 0.2f, 1.8f}, {0, 3.7f, -0.7f}, {0.2f, 0.55f, 0.2f, 1});
  for (int s = -1; s <= 1; s += 2) {
    // Each wheel's centre height is half its diameter, 1 for the 2-wide rear and 0.55 for the
    // 1.1-wide front, so both touch the ground. The 90-degree roll lays the cylinder's axis across
    // the tractor.
    GameObject* big = ShapeObject("RearWheel", tractor->transform(), S::kCylinder, {s * 1.1f, 1, -0.8f},
                                  {2, 0.6f, 1}, {0.1f, 0.1f, 0.1f, 1});
    big->transform()->localEulerAngles({0, 0, 90});
    GameObject* small = ShapeObject("FrontWheel", tractor->transform(), S::kCylinder,
                                    {s * 0.95f, 0.55f, 1.6f}, {1.1f, 0.4f, 1}, {0.1f, 0.1f, 0.1f, 1});
    small->transform()->localEulerAngles({0, 0, 90});
  }
  // Posts stand at x -70 to 62. The rail below is centred between them at -4 and is 134 long, one
  // unit past the post centres at both ends, so changing the count or spacing means changing the
  // rail too.
  for (int i = 0; i < 12; ++i)
    Block("FencePost", t, {-70.0f + 12 * i, 0, 47}, {0.3f, 1.3f, 0.3f}, {0.5f, 0.35f, 0.2f, 1});
  ShapeObject("FenceRail", t, S::kBox, {-4, 1, 47}, {134, 0.2f, 0.15f}, {0.55f, 0.4f, 0.25f, 1});
  // Two windmills at the field's edge, their sails turning in the wind.
  for (int i = 0; i < 2; ++i) {
    Vector3 at{-55.0f + 30 * i, 0, -20.0f - 8 * i};
    Block("WindmillTower", t, at, {1.2f, 14, 1.2f}, {0.85f, 0.85f, 0.82f, 1});
    GameObject* hub = GameObject::Create("WindmillHub", t);
    // The tower is 1.2 deep and the hub 0.6, so 0.9 forward sets the hub's back against the
    // tower's front. The sails sit 0.4 further out, just clear of the hub.
    hub->transform()->localPosition(at + Vector3{0, 14, 0.9f});
    AddShape(hub, S::kBox, {0.8f, 0.8f, 0.6f}, {}, {0.3f, 0.3f, 0.32f, 1});
    GameObject* sails = GameObject::Create("WindmillSails", hub->transform());
    sails->transform()->localPosition({0, 0, 0.4f});
    AddShape(sails, S::kBox, {0.5f, 11, 0.1f}, {}, kWhite);
    AddShape(sails, S::kBox, {11, 0.5f, 0.1f}, {}, kWhite);
    auto* spin = sails->AddComponent<game::ObjectRotation>();
    // The two windmills get speeds 50 and 65, so their sails do not turn in step.
    spin->speed = 50.0f + 15 * i;
    spin->z = true;
  }
}

void AccidentSite(Transform* t) {
  // A tanker on its side on the verge, a police car, cones and spilt fuel.
  GameObject* wreck = BuildTankerModel(0, t);
  wreck->name("OverturnedTanker");
  // The model is centred on its origin, so it is lifted to bring its lower side near the ground
  // once it is rolled over.
  wreck->transform()->localPosition({0, 1.3f, -3});
  wreck->transform()->localEulerAngles({0, 15, 88});
  Flat("Spill", t, {3, 0, -2}, 9, 7, {0.1f, 0.1f, 0.12f, 1}, 20);
  GameObject* police = Block("PoliceCar", t, {-12, 0, 1}, {1.9f, 1.2f, 4.6f}, kWhite, 80);
  AddShape(police, S::kBox, {1.92f, 0.3f, 4.62f}, {0, 0.7f, 0}, {0.1f, 0.2f, 0.6f, 1});
  AddShape(police, S::kBox, {1.2f, 0.2f, 0.4f}, {0, 1.35f, 0}, {0.2f, 0.3f, 1, 1}, true);
  for (int i = 0; i < 6; ++i) {
    GameObject* cone =
        Block("Cone", t, {-8.0f + 3.2f * i, 0, 4.2f}, {0.45f, 0.8f, 0.45f}, {1, 0.45f, 0.05f, 1});
    AddShape(cone, S::kBox, {0.47f, 0.15f, 0.47f}, {0, 0.5f, 0}, kWhite, true);
  }
  ShapeObject("WarningSign", t, S::kBox, {14, 1.4f, 4}, {1.6f, 1.6f, 0.1f}, {1, 0.8f, 0.1f, 1}, 0, true);
}

void RepairYard(Transform* t) {
  Flat("Yard", t, {0, 0, 0}, 44, 30, kConcrete);
  Block("Workshop", t, {0, 0, -10}, {30, 9, 12}, {0.5f, 0.56f, 0.66f, 1});
  for (int i = -1; i <= 1; ++i)
    ShapeObject("Door", t, S::kBox, {i * 9.0f, 3.5f, -3.9f}, {7, 6.5f, 0.2f}, {0.25f, 0.25f, 0.28f, 1});
  ShapeObject("Sign", t, S::kBox, {0, 8, -3.8f}, {14, 1.4f, 0.3f}, {1, 0.6f, 0.1f, 1}, 0, true);
  // Integer arithmetic makes two stacks of two: i % 2 picks the lower or upper tyre and i / 2
  // picks the stack, at z -2 or -0.5.
  for (int i = 0; i < 4; ++i)
    ShapeObject("Tyres", t, S::kCylinder, {16, 0.6f + 0.6f * (i % 2), -2.0f + 1.5f * (i / 2)},
                {1.2f, 0.55f, 1}, {0.1f, 0.1f, 0.1f, 1});
  Block("CraneMast", t, {-18, 0, 6}, {0.8f, 10, 0.8f}, {0.95f, 0.75f, 0.1f, 1});
  ShapeObject("CraneJib", t, S::kBox, {-13, 10, 6}, {11, 0.6f, 0.6f}, {0.95f, 0.75f, 0.1f, 1});
}

void PetrolPump(Transform* t) {
  Flat("Pad", t, {0, 0, 0}, 16, 12, kConcrete);
  for (int x = -1; x <= 1; x += 2)
    Block("Post", t, {x * 4.0f, 0, 0}, {0.3f, 4.2f, 0.3f}, kWhite);
  ShapeObject("Roof", t, S::kBox, {0, 4.4f, 0}, {10, 0.5f, 6}, {0.1f, 0.55f, 0.25f, 1});
  GameObject* pump = Block("Pump", t, {0, 0, 0}, {1, 2, 0.8f}, {0.1f, 0.55f, 0.25f, 1});
  AddShape(pump, S::kBox, {0.8f, 0.5f, 0.82f}, {0, 1.5f, 0}, {0.95f, 0.95f, 0.6f, 1}, true);
  Block("Shed", t, {0, 0, -6}, {6, 3, 3}, {0.75f, 0.65f, 0.5f, 1});
}

void Square(Transform* t) {
  Flat("Lawn", t, {0, 0, 0}, 110, 110, {0.3f, 0.6f, 0.3f, 1});
  Flat("PathA", t, {0, 0, 0}, 6, 110, {0.75f, 0.7f, 0.6f, 1}, 0, true);
  Flat("PathB", t, {0, 0, 0}, 6, 110, {0.75f, 0.7f, 0.6f, 1}, 90, true);
  ShapeObject("FountainBasin", t, S::kCylinder, {0, 0.4f, 0}, {12, 0.8f, 1}, {0.7f, 0.7f, 0.72f, 1});
  ShapeObject("FountainWater", t, S::kCylinder, {0, 0.85f, 0}, {11, 0.1f, 1}, {0.3f, 0.55f, 0.85f, 1}, 0,
              true);
  ShapeObject("FountainColumn", t, S::kCylinder, {0, 2, 0}, {1.2f, 3, 1}, {0.75f, 0.75f, 0.78f, 1});
  for (int i = 0; i < 8; ++i) {
    // 0.785 is close to an eighth of a turn in radians, so the eight trees stand evenly on a
    // circle of radius 35, at sizes repeating 8, 10, 12.
    float a = static_cast<float>(i) * 0.785f;
    Tree(t, {std::cos(a) * 35, 0, std::sin(a) * 35}, 8 + static_cast<float>(i % 3) * 2);
  }
}

void ParkingLot(Transform* t) {
  Flat("Asphalt", t, {0, 0, 0}, 200, 160, {0.33f, 0.33f, 0.35f, 1});
  for (int x = -1; x <= 1; x += 2)
    for (int z = -1; z <= 1; z += 2) {
      Block("LampPost", t, {x * 95.0f, 0, z * 75.0f}, {0.4f, 10, 0.4f}, {0.4f, 0.4f, 0.42f, 1});
      ShapeObject("Lamp", t, S::kBox, {x * 95.0f, 10.2f, z * 75.0f}, {1.4f, 0.4f, 0.8f}, {1, 0.95f, 0.7f, 1},
                  0, true);
    }
  // Painted bays along every aisle.
  for (int row = 0; row < 3; ++row)
    for (int side = -1; side <= 1; side += 2)
      for (int i = -16; i <= 16; ++i) {
        float z = -60.0f + 60 * row + side * 13.0f;
        Flat("BayLine", t, {i * 4.5f + 2.25f, 0, z}, 0.18f, 11, kLineWhite, 0, true);
      }
}

// Ties the kind string of a place record to the function that builds it.
struct PlaceBuilder {
  const char* kind;
  void (*build)(Transform*);
};
// A new kind of place needs a function taking the place's transform and a row here.
constexpr PlaceBuilder kPlaceBuilders[] = {
    {"petrolStation", PetrolStation},
    {"depot", Depot},
    {"airport", Airport},
    {"farm", Farm},
    {"accident", AccidentSite},
    {"repairYard", RepairYard},
    {"petrolPump", PetrolPump},
    {"square", Square},
    {"parkingLot", ParkingLot},
};

// The builders work in coordinates local to the place, so the position and yaw set here move and
// turn the whole place as one. A kind with no row in the table leaves a named, empty object.
void BuildPlace(const PlaceRecord& p, Transform* parent) {
  GameObject* place = GameObject::Create(p.name, parent);
  place->transform()->localPosition(p.position);
  place->transform()->localEulerAngles({0, p.yaw, 0});
  for (const PlaceBuilder& b : kPlaceBuilders)
    if (p.kind == b.kind) b.build(place->transform());
}

// Trees along the country roads, on both verges.
void Verges(const WorldFile& w, Transform* parent) {
  // Counts across all roads and pieces, so trees keep switching sides instead of starting on the
  // same side at every piece.
  int n = 0;
  for (const RoadRecord& r : w.roads) {
    if (r.kind != "country") continue;
    for (size_t i = 1; i < r.points.size(); ++i) {
      Vector3 a = r.points[i - 1], b = r.points[i];
      Vector3 d = b - a;
      float len = d.magnitude();
      if (len < 1) continue;
      Vector3 dir = d / len, right{dir.z, 0, -dir.x};
      // The first and last 40 units stay free, which keeps trees away from corners and junctions.
      // A 200-long piece gets trees at 40 and 110; one of 80 or less gets none.
      for (float s = 40; s < len - 40; s += 70, ++n) {
        float side = n % 2 ? 1.0f : -1.0f;
        Tree(parent, a + dir * s + right * (side * (r.width / 2 + 9)), 7 + static_cast<float>(n % 4));
      }
    }
  }
}

// Both w and levels must outlive the world being built: the level factories and
// freeModeExtraThings keep pointers into them.
void BuildCommon(GameplayWorld& out, const WorldFile& w,
                 const std::vector<game::content::LevelRecord>& levels, bool traffic) {
  out.world = GameObject::Create("World");
  GameObject* roadsObject = GameObject::Create("Roads", out.world->transform());
  out.roads = roadsObject->AddComponent<kit::RoadNetwork>();
  game::content::BuildRoadGraph(w, out.roads->graph);
  std::map<JunctionKey, float> junctions = Junctions(w);
  for (const RoadRecord& r : w.roads)
    DrawRoad(r, roadsObject->transform(), junctions);
  // Each patch is an unturned square as wide as the widest road there. Its centre is the rounded
  // key, so it can lie up to half a unit off the road's own point along x and z.
  for (auto& [key, width] : junctions)
    Flat("Junction", roadsObject->transform(),
         {static_cast<float>(key.first), 0, static_cast<float>(key.second)}, width, width, kAsphalt);
  GameObject* buildings = GameObject::Create("Buildings", out.world->transform());
  for (size_t i = 0; i < w.buildings.size(); ++i)
    Building(w.buildings[i], buildings->transform(), static_cast<int>(i));
  GameObject* places = GameObject::Create("Places", out.world->transform());
  for (const PlaceRecord& p : w.places)
    BuildPlace(p, places->transform());
  Verges(w, GameObject::Create("Trees", out.world->transform())->transform());
  BuildPropSets(w.propSets, out.world->transform());

  out.levelsRoot = GameObject::Create("levels");
  for (const game::content::LevelRecord& r : levels) {
    LevelObjects lo = BuildLevel(r, out.roads->graph, out.levelsRoot->transform());
    // Levels are stored in record order and switched off; PreviewLevel finds one by its number
    // minus one.
    lo.level->SetActive(false);
    out.levels.push_back(lo);
    // The graph belongs to the RoadNetwork component, not to out, so this pointer stays good when
    // out is returned to the caller.
    const kit::RoadGraph* graph = &out.roads->graph;
    const game::content::LevelRecord* record = &r;  // the records live as long as the process
    // Each call builds a fresh copy of the level. Unlike the one built above, it is not put under
    // levelsRoot or switched off here, so that is up to the caller. The pointers are captured by
    // value because both locals end with this pass of the loop.
    out.levelFactories.push_back([record, graph] { return BuildLevel(*record, *graph).level; });
  }
  out.levelParent = GameObject::Create("LevelParent");

  out.playersRoot = GameObject::Create("players_Array");
  // The trucks wait at the first level's start; without levels at the first spawn point, and
  // without either at a default pose.
  game::content::Pose park = w.spawnPoints.empty() ? game::content::Pose{} : w.spawnPoints.front();
  if (!levels.empty()) park = levels.front().start;
  for (int i = 0; i < game::content::kTruckCount; ++i) {
    // All trucks are built on the same spot, so each is switched off at once and the run turns on
    // the one it needs. The place in players equals the 0-based truck index.
    TruckObjects t = BuildTruck(i, park.position, park.yaw, out.playersRoot->transform());
    t.truck->SetActive(false);
    out.players.push_back(t);
  }

  out.finishPoint = GameObject::Create("finishPoint");
  out.finishPoint->tag("Finish");
  out.finishPoint->transform()->position(park.position);
  auto* finishBox = out.finishPoint->AddComponent<engine::BoxCollider>();
  finishBox->isTrigger(true);
  // The trigger is 4 high with its centre at 2, so it rests on the road. It reaches 7 to each
  // side, just short of the pillars' inner faces at 7.15.
  finishBox->size({14, 4, 8});
  finishBox->center({0, 2, 0});
  GameObject::Create("SuccessParticle", out.finishPoint->transform())->SetActive(false);
  // A chequered arch the truck drives under.
  for (int s = -1; s <= 1; s += 2)
    AddShape(out.finishPoint, S::kBox, {0.7f, 7, 0.7f}, {s * 7.5f, 3.5f, 0}, kWhite, true);
  // Eight panels, each 2 wide, are centred from -7 to 7 and join into a banner from -8 to 8 that
  // covers both pillar tops. Odd ones are black.
  for (int k = 0; k < 8; ++k)
    AddShape(out.finishPoint, S::kBox, {2, 1.2f, 0.4f}, {-7.0f + 2 * k, 7.2f, 0},
             k % 2 ? Color{0.08f, 0.08f, 0.08f, 1} : kWhite, true);
  AddShape(out.finishPoint, S::kQuad, {13, 0, 1.2f}, {0, kMarkingHeight, 0}, kWhite, true);
  // Chase lights up the inside of both pillars, from the road to the banner (apart from the
  // pillars: faces lying on larger ones flicker through).
  auto* neon = out.finishPoint->AddComponent<game::NeonFinish>();
  // Each object holds a pair of lamps, one per pillar, so both sides light together. They are
  // added from the bottom up, at heights 0.6 to 6.1, and that is their order in neonObject.
  for (int k = 0; k < 6; ++k) {
    GameObject* light = GameObject::Create("Neon" + std::to_string(k), out.finishPoint->transform());
    for (int s = -1; s <= 1; s += 2)
      AddShape(light, S::kBox, {0.5f, 0.7f, 0.5f}, {s * 6.6f, 0.6f + 1.1f * k, 0}, {0.2f, 1, 0.45f, 1}, true);
    light->SetActive(false);
    neon->neonObject.push_back(light);
  }
  out.finishPoint->SetActive(false);

  out.mapMarker = GameObject::Create("mapMarker");
  for (const game::content::MarkerRecord& m : w.markers) {
    GameObject* marker = GameObject::Create(m.name, out.mapMarker->transform());
    marker->transform()->position(m.position);
    auto* mm = marker->AddComponent<kit::MinimapMarker>();
    mm->color = m.color;
    mm->sprite = m.sprite;
  }
  GameObject* spawns = GameObject::Create("FreeModePlayerSpawnPoints");
  for (size_t i = 0; i < w.spawnPoints.size(); ++i) {
    GameObject* sp = GameObject::Create("SpawnPoint" + std::to_string(i), spawns->transform());
    sp->transform()->position(w.spawnPoints[i].position);
    sp->transform()->rotation(engine::Quaternion::Euler(0, w.spawnPoints[i].yaw, 0));
    out.freeModeSpawnPoints.push_back(sp->transform());
  }
  out.freeModeExtraThingsParent = GameObject::Create("FreeModeExtraThingsParent");
  const WorldFile* world = &w;
  // Runs when called, not while the world is built, and makes a new set each time. Hazards, zones
  // and cards all hang under the returned root, so removing that one object clears them together.
  out.freeModeExtraThings = [world] {
    GameObject* root = GameObject::Create("FreeModeExtraThings");
    BuildHazards(world->hazards, root->transform());  // roaming's own hazards, set off while it lasts
    for (const game::content::ZoneRecord& z : world->missionZones) {
      GameObject* zone =
          GameObject::Create("FreeModeMissionZone" + std::to_string(z.index), root->transform());
      zone->tag(kFreeModeCheckPointTag);
      auto* mission = zone->AddComponent<game::FreeModeMissionNo>();
      mission->MissionNumber = z.level;
      mission->Reward = z.reward;
      mission->MissionName = z.name;
      zone->transform()->position(z.position);
      auto* c = zone->AddComponent<engine::SphereCollider>();
      c->isTrigger(true);
      c->radius(z.radius);
      // The painted disc is twice the radius wide, so it shows the reach of the trigger: a radius
      // of 6 gives a disc 12 across.
      AddShape(zone, S::kCylinder, {z.radius * 2, 0.15f, 1}, {0, kMarkingHeight, 0}, {1, 0.8f, 0.1f, 1},
               true);
      AddShape(zone, S::kCylinder, {1.2f, 5, 1}, {0, 2.5f, 0}, {1, 0.85f, 0.2f, 1}, true);
    }
    for (const game::content::CardRecord& c : world->cards) {
      GameObject* card = GameObject::Create(c.key, root->transform());
      card->tag("Card");
      auto* worldCard = card->AddComponent<game::CardScriptOfWorldCard>();
      worldCard->TruckNo = c.truckNo;
      // The record's key serves both as the object's name and as the string the card script holds.
      worldCard->currentCardPrefString = c.key;
      card->transform()->position(c.position);
      auto* box = card->AddComponent<engine::BoxCollider>();
      box->isTrigger(true);
      // Much wider than the 1.6-wide card, and raised by half its height so that it starts at the
      // ground.
      box->size({4, 3, 4});
      box->center({0, 1.5f, 0});
      Color face = c.truckNo == 9    ? Color{0.95f, 0.3f, 0.2f, 1}
                   : c.truckNo == 10 ? Color{0.8f, 0.15f, 0.5f, 1}
                                     : Color{1, 0.78f, 0.2f, 1};
      AddShape(card, S::kBox, {1.6f, 2.2f, 0.12f}, {0, 2.2f, 0}, face, true);
      // This white card is 0.2 larger each way, giving a 0.1 border, and slightly thinner, so the
      // coloured face stands out on both sides.
      AddShape(card, S::kBox, {1.8f, 2.4f, 0.1f}, {0, 2.2f, 0}, kWhite, true);
    }
    return root;
  };

  // Without traffic, neither the manager nor the spawner is created and their fields in out are
  // not set.
  if (traffic) {
    GameObject* manager = GameObject::Create("trafficManager");
    out.trafficManager = manager->AddComponent<kit::TrafficManager>();
    GameObject* spawner = GameObject::Create("trafficSpawner");
    out.trafficSpawner = spawner->AddComponent<kit::TrafficSpawner>();
    out.trafficSpawner->manager = out.trafficManager;
    spawner->SetActive(false);
  }

  out.driveCameraObject = GameObject::Create("DriveCameraObject");
  out.driveCameraObject->tag("MainCamera");
  // The offset is along the world's axes and ignores the parked truck's yaw. It is a starting
  // view; the follow camera gets no target here.
  out.driveCameraObject->transform()->position(park.position + Vector3{0, 12, -25});
  out.driveCameraObject->transform()->LookAt(park.position);
  out.camera = out.driveCameraObject->AddComponent<engine::Camera>();
  out.camera->farClipPlane = 450;
  out.camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
  out.followCamera = out.driveCameraObject->AddComponent<kit::FollowCamera>();
  // A clear day's sky; the run's weather changes it.
  engine::RenderSettings::skybox(engine::Skybox::Create());
  GameObject::Create("Sky")->AddComponent<game::skyboxrotate>();
  GameObject* light = GameObject::Create("Directional Light");
  light->transform()->localEulerAngles({50, -30, 0});
}

}  // namespace

GameplayWorld BuildGameplayWorld() {
  GameplayWorld out;
  BuildCommon(out, game::content::GameplayWorld(), game::content::Levels().mission, true);
  return out;
}

// levelNumber counts from 1, while the truck index counts from 0 and is clamped into range. A bad
// level number, or a world without trucks, changes nothing. Call it on a freshly built world,
// since an earlier level or truck is not switched off here.
void PreviewLevel(GameplayWorld& w, int levelNumber, int truckIndex, int tankerIndex) {
  if (levelNumber < 1 || levelNumber > static_cast<int>(w.levels.size()) || w.players.empty()) return;
  LevelObjects& level = w.levels[static_cast<size_t>(levelNumber - 1)];
  level.level->SetActive(true);
  TruckObjects& t =
      w.players[static_cast<size_t>(std::clamp(truckIndex, 0, static_cast<int>(w.players.size()) - 1))];
  // The truck is moved while still switched off, so it first becomes active at the level's start
  // and not at the parking spot.
  t.truck->transform()->position(level.startPos->position());
  t.truck->transform()->rotation(level.startPos->rotation());
  t.truck->SetActive(true);
  const game::content::LevelRecord& r = *level.record;
  if (!r.isJustTruck && !t.tankers.empty()) {
    GameObject* first =
        t.tankers[static_cast<size_t>(std::clamp(tankerIndex, 0, static_cast<int>(t.tankers.size()) - 1))];
    first->SetActive(true);
    if (r.isDoubleTanker) BuildTanker(tankerIndex, first);
  }
  // Starts at 1 so that the first checkpoint stays on and the later ones wait. With one checkpoint
  // or none there is nothing to do.
  for (size_t i = 1; i < level.checkpoints.size(); ++i)
    level.checkpoints[i]->SetActive(false);
  // All levels share the one finish gate, so it has to be moved to this level's finish before it
  // is shown.
  w.finishPoint->transform()->position(level.fpos->transform()->position());
  w.finishPoint->transform()->rotation(level.fpos->transform()->rotation());
  w.finishPoint->SetActive(true);
  w.followCamera->target(t.truck->transform());
  // A longer rig gets a camera further back, higher and steeper: 18, 8 and 25 for the truck alone,
  // 40, 13 and 28 with one tanker, 50, 15 and 30 with two. isJustTruck is tested first and wins if
  // both flags are set.
  w.followCamera->distance = r.isJustTruck ? 18.0f : r.isDoubleTanker ? 50.0f : 40.0f;
  w.followCamera->height = r.isJustTruck ? 8.0f : r.isDoubleTanker ? 15.0f : 13.0f;
  w.followCamera->pitch = r.isJustTruck ? 25.0f : r.isDoubleTanker ? 30.0f : 28.0f;
  // Comes last because the jump needs the target and the distances set above.
  w.followCamera->SnapToTarget();
}

// Same build from the parking records and parking levels, without traffic.
GameplayWorld BuildParkingWorld() {
  GameplayWorld out;
  BuildCommon(out, game::content::ParkingWorld(), game::content::Levels().parking, false);
  return out;
}

}  // namespace scenes::world
