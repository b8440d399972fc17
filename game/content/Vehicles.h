// The vehicles of the game as data (content/vehicles.json): the ten trucks and five tankers,
// each with its name, its look, its price and how it is unlocked, and for the trucks the
// four garage spec bars. The bars are the truck's driving tuning: each tuning rule of the
// file maps one bar (0..1) linearly onto a range of one field of the vehicle controller, so
// a truck with fuller bars really is faster, quicker, surer in bends and better at braking,
// and a designer retunes the whole fleet by editing the ranges.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/color.h"
#include "game/content/ContentReader.h"

namespace game::content {

inline constexpr int kTruckCount = 10;
inline constexpr int kTankerCount = 5;
inline constexpr int kSpecCount = 4;

// How a vehicle becomes the player's: owned from the first launch, bought with coins in the
// garage, or collected card by card in free mode.
inline constexpr const char* kUnlockStart = "start";
inline constexpr const char* kUnlockCoins = "coins";
inline constexpr const char* kUnlockCards = "cards";

// The truck's shape. Cab types: "cabover" (flat front over the front axle), "conventional"
// (a bonnet ahead of the cab), "sleeper" (a bonnet, the cab and a tall sleeper box) and
// "heavy" (a tall cab-over with a bull bar). Sizes in metres.
struct TruckLook {
  std::string cab = "cabover";
  float length = 7;
  float width = 2.5f;
  float height = 3.2f;
  int axles = 2;  // the steered front axle and one to three driven rear axles
  engine::Color paint{0.85f, 0.2f, 0.15f, 1};
  engine::Color trim{0.9f, 0.9f, 0.9f, 1};
  template <class V>
  void Visit(V& v) {
    v("cab", cab);
    v("length", length);
    v("width", width);
    v("height", height);
    v("axles", axles);
    v("paint", paint);
    v("trim", trim);
  }
};

struct TruckRecord {
  std::string name;
  std::string unlock = kUnlockCoins;
  int price = 0;             // coins, for "coins" trucks
  float mass = 7000;         // kilograms
  std::vector<float> specs;  // the four garage bars, 0..1
  TruckLook look;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("unlock", unlock);
    v("price", price);
    v("mass", mass);
    v("specs", specs);
    v("look", look);
  }
};

// The tank's shape: "round" or "oval" barrels, or a "box" tank; sizes in metres.
struct TankerLook {
  std::string profile = "round";
  float length = 10;
  float diameter = 2.4f;
  int axles = 2;
  engine::Color paint{0.8f, 0.8f, 0.85f, 1};
  engine::Color stripe{0.8f, 0.15f, 0.1f, 1};
  template <class V>
  void Visit(V& v) {
    v("profile", profile);
    v("length", length);
    v("diameter", diameter);
    v("axles", axles);
    v("paint", paint);
    v("stripe", stripe);
  }
};

struct TankerRecord {
  std::string name;
  std::string unlock = kUnlockCoins;
  int price = 0;
  float mass = 6000;  // kilograms, loaded
  TankerLook look;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("unlock", unlock);
    v("price", price);
    v("mass", mass);
    v("look", look);
  }
};

// One bar's say in the tuning: `field` = min + (max - min) × specs[spec].
struct TuningRule {
  std::string field;
  int spec = 0;
  float min = 0, max = 0;
  template <class V>
  void Visit(V& v) {
    v("field", field);
    v("spec", spec);
    v("min", min);
    v("max", max);
  }
};

struct VehiclesFile {
  std::vector<std::string> specNames;  // the garage's labels of the four bars
  std::vector<TuningRule> tuning;
  std::vector<TruckRecord> trucks;
  std::vector<TankerRecord> tankers;
  template <class V>
  void Visit(V& v) {
    v("specNames", specNames);
    v("tuning", tuning);
    v("trucks", trucks);
    v("tankers", tankers);
  }
};

// The vehicle controller's fields a truck's bars set (kit/vehicle/VehicleController.h says
// what each means and in what unit); fields no rule names keep these values.
struct VehicleTuning {
  float engineTorque = 15000;
  float torqueToForce = 1.5f;
  float topSpeedScale = 1;
  float grip = 0.85f;
  float maxSteerAngle = 35;
  float steerSpeed = 80;
  float steerLimitAcceleration = 5.5f;
  float brakeDeceleration = 6;
};

// The names a tuning rule may give as its field.
const std::vector<std::string>& TuningFieldNames();
// The truck's tuning from its bars (a bar or a rule out of range is clamped; the check
// reports it).
VehicleTuning TuningOf(const VehiclesFile& file, const TruckRecord& truck);

inline constexpr const char* kVehiclesFile = "vehicles.json";
// Reads and checks content `dir`/vehicles.json; every problem goes to `problems`. What could
// be read is in `out` either way.
bool LoadVehicles(const std::string& dir, VehiclesFile& out, Problems& problems);
// The rules a read file must keep (counts, ranges, unlock kinds, prices, distinct shapes).
void ValidateVehicles(const VehiclesFile& file, const std::string& fileName, Problems& problems);

// The game's vehicles, read once from the content folder; problems are logged as warnings,
// and a missing truck or tanker is made up from the defaults so the scenes stay whole.
const VehiclesFile& Vehicles();

}  // namespace game::content
