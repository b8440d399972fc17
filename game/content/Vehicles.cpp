/*
 * Turns the vehicle data file into records the game can use and judges whether they keep the
 * game's rules. Vehicles() heads the path: on the first request for a content folder it loads the
 * file, logs the problems collected, fills both lists up to their fixed counts and caches the
 * result. Validation reports and does not repair, so odd values can reach later code, and TuningOf
 * does its own skipping and clamping. One table of names and member pointers serves both the check
 * of a rule and its use, which keeps the two in step.
 */
#include "game/content/Vehicles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/log.h"
#include "engine/settings.h"

namespace game::content {

namespace {

// Pairs the name a rule may carry with a pointer to the member it sets, so a rule read as text can
// write a float of VehicleTuning without a branch per field.
struct TuningField {
  const char* name;
  float VehicleTuning::*member;
};
// The data reaches a tuning member only through a row here. A member without a row keeps its
// default, and a rule naming it is reported as unknown.
constexpr TuningField kTuningFields[] = {
    {"engineTorque", &VehicleTuning::engineTorque},
    {"torqueToForce", &VehicleTuning::torqueToForce},
    {"topSpeedScale", &VehicleTuning::topSpeedScale},
    {"grip", &VehicleTuning::grip},
    {"maxSteerAngle", &VehicleTuning::maxSteerAngle},
    {"steerSpeed", &VehicleTuning::steerSpeed},
    {"steerLimitAcceleration", &VehicleTuning::steerLimitAcceleration},
    {"brakeDeceleration", &VehicleTuning::brakeDeceleration},
};

// The match is exact, case included. An unknown name gives null, which both callers test before
// they use the result.
const TuningField* FindField(const std::string& name) {
  for (const TuningField& f : kTuningFields)
    if (name == f.name) return &f;
  return nullptr;
}

// These words are both the accepted values and the list printed when a look fails, so a type added
// here is allowed and named in the message at once.
const char* const kCabs[] = {"cabover", "conventional", "sleeper", "heavy"};
const char* const kProfiles[] = {"round", "oval", "box"};

// Taking the array by reference lets N come from its type, so a list can grow with no count to
// update.
template <size_t N>
bool OneOf(const std::string& s, const char* const (&options)[N]) {
  return std::find_if(std::begin(options), std::end(options), [&](const char* o) { return s == o; }) !=
         std::end(options);
}

template <size_t N>
std::string List(const char* const (&options)[N]) {
  std::string out;
  for (const char* o : options)
    out += (out.empty() ? "" : ", ") + std::string(o);
  return out;
}

std::string Index(const char* array, size_t i) {
  return std::string(array) + "[" + std::to_string(i) + "]";
}

// Both ends of the range are allowed. A NaN fails both comparisons and so is reported too. A mass
// of 2500 against 3000 to 15000 reads "2500 is outside 3000..15000 kg".
void CheckRange(Problems& problems, const std::string& file, const std::string& path, float value, float lo,
                float hi, const char* unit) {
  if (value >= lo && value <= hi) return;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%g is outside %g..%g %s", static_cast<double>(value),
                static_cast<double>(lo), static_cast<double>(hi), unit);
  problems.Add(file, path, buf);
}

// The unlock kind each vehicle must have: the game's own rules fix which vehicle the first
// launch owns and which ones free mode's cards unlock (trucks 9 and 10, tanker 5).
const char* ExpectedUnlock(bool truck, size_t index) {
  if (index == 0) return kUnlockStart;
  // Indexes count from 0: trucks 9 and 10 are 8 and 9 here, and tanker 5 is 4 below.
  if (truck && (index == 8 || index == 9)) return kUnlockCards;
  if (!truck && index == 4) return kUnlockCards;
  return kUnlockCoins;
}

// lastPrice carries the highest coin price seen so far from one vehicle to the next, so the caller
// must go through a list in order and start it at 0.
void CheckUnlockAndPrice(Problems& problems, const std::string& file, const std::string& path, bool truck,
                         size_t index, const std::string& unlock, int price, int& lastPrice) {
  const char* expected = ExpectedUnlock(truck, index);
  if (unlock != expected)
    problems.Add(file, path + ".unlock", "is \"" + unlock + "\", this vehicle must be \"" + expected + "\"");
  // The price is judged by the kind the vehicle must have, not the one the file gives, so a wrong
  // unlock word does not change which price rule applies. Wrapping in a string compares the text,
  // not the pointers.
  if (std::string(expected) == kUnlockCoins) {
    if (price <= 0)
      problems.Add(file, path + ".price", "a vehicle bought with coins needs a price above 0");
    else if (price < lastPrice)
      problems.Add(file, path + ".price",
                   std::to_string(price) + " is below the vehicle before it (" + std::to_string(lastPrice) +
                       "): prices climb with the order of the garage");
    // Keeping the maximum stops one low price from lowering the bar: after 100, 300 and 200, a
    // price of 250 is still reported against 300. Equal prices pass.
    lastPrice = std::max(lastPrice, price);
  } else if (price != 0) {
    problems.Add(file, path + ".price", "only vehicles bought with coins have a price");
  }
}

}  // namespace

const std::vector<std::string>& TuningFieldNames() {
  // Built from the table on the first call and kept for the program's life, so the returned
  // reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TuningField& f : kTuningFields)
      n.emplace_back(f.name);
    return n;
  }();
  return names;
}

// Starts from the default tuning and lets the rules overwrite fields in file order, so with two
// rules for one field the later one counts. It works on unvalidated data as well.
VehicleTuning TuningOf(const VehiclesFile& file, const TruckRecord& truck) {
  VehicleTuning t;
  for (const TuningRule& rule : file.tuning) {
    const TuningField* f = FindField(rule.field);
    // A rule with an unknown field, or a bar this truck does not have, is passed over and the
    // field keeps its value. The test uses the truck's own bar count because specs may be shorter
    // than kSpecCount.
    if (!f || rule.spec < 0 || rule.spec >= static_cast<int>(truck.specs.size())) continue;
    float bar = std::clamp(truck.specs[static_cast<size_t>(rule.spec)], 0.0f, 1.0f);
    // A straight line from min at an empty bar to max at a full one: min 10, max 20 and a bar of
    // 0.25 give 10 + 10 × 0.25 = 12.5.
    t.*(f->member) = rule.min + (rule.max - rule.min) * bar;
  }
  return t;
}

// Goes through the whole file and adds each breach with its path instead of stopping at the first,
// so a designer sees them together. The records are left as they were read.
void ValidateVehicles(const VehiclesFile& file, const std::string& name, Problems& problems) {
  if (file.specNames.size() != kSpecCount)
    problems.Add(
        name, "specNames",
        "needs " + std::to_string(kSpecCount) + " labels, has " + std::to_string(file.specNames.size()));
  // Holds the known fields that have a rule already. Unknown names stay out of it, so a misspelt
  // field given twice is reported as unknown both times, not as a duplicate.
  std::set<std::string> ruled;
  for (size_t i = 0; i < file.tuning.size(); ++i) {
    const TuningRule& r = file.tuning[i];
    std::string path = Index("tuning", i);
    const TuningField* f = FindField(r.field);
    if (!f) {
      std::string all;
      for (const std::string& n : TuningFieldNames())
        all += (all.empty() ? "" : ", ") + n;
      problems.Add(name, path + ".field", "\"" + r.field + "\" is no tuning field (" + all + ")");
    } else if (!ruled.insert(r.field).second) {
      problems.Add(name, path + ".field", "\"" + r.field + "\" has a rule already");
    }
    if (r.spec < 0 || r.spec >= kSpecCount)
      problems.Add(name, path + ".spec", "must be a bar index from 0 to 3");
    // Written as a negated condition so that a NaN in either bound is reported as well. Equal
    // bounds are allowed and make the field the same for whatever bar.
    if (!(r.min > 0 && r.max >= r.min)) problems.Add(name, path, "needs 0 < min <= max");
  }

  if (file.trucks.size() != kTruckCount)
    problems.Add(
        name, "trucks",
        "needs " + std::to_string(kTruckCount) + " trucks, has " + std::to_string(file.trucks.size()));
  // Maps a silhouette to the first truck that has it. Emplace leaves an existing entry alone, so a
  // third lookalike is also reported against the first. Width, height and colours play no part.
  std::map<std::tuple<std::string, int, int>, size_t> shapes;
  std::set<std::string> names;
  int lastPrice = 0;
  for (size_t i = 0; i < file.trucks.size(); ++i) {
    const TruckRecord& t = file.trucks[i];
    std::string path = Index("trucks", i);
    if (t.name.empty())
      problems.Add(name, path + ".name", "a truck needs a name");
    else if (!names.insert(t.name).second)
      problems.Add(name, path + ".name", "\"" + t.name + "\" is taken");
    CheckUnlockAndPrice(problems, name, path, true, i, t.unlock, t.price, lastPrice);
    CheckRange(problems, name, path + ".mass", t.mass, 3000, 15000, "kg");
    if (t.specs.size() != kSpecCount) {
      problems.Add(name, path + ".specs",
                   "needs " + std::to_string(kSpecCount) + " bars, has " + std::to_string(t.specs.size()));
    }
    // Bars are checked even when their number is wrong, so both mistakes show in one run.
    for (size_t s = 0; s < t.specs.size(); ++s)
      CheckRange(problems, name, path + ".specs" + "[" + std::to_string(s) + "]", t.specs[s], 0, 1,
                 "of a bar");
    const TruckLook& l = t.look;
    if (!OneOf(l.cab, kCabs))
      problems.Add(name, path + ".look.cab", "\"" + l.cab + "\" is no cab type (" + List(kCabs) + ")");
    CheckRange(problems, name, path + ".look.length", l.length, 6, 10.5f, "m");
    CheckRange(problems, name, path + ".look.width", l.width, 2.2f, 2.7f, "m");
    CheckRange(problems, name, path + ".look.height", l.height, 2.6f, 4, "m");
    if (l.axles < 2 || l.axles > 4) problems.Add(name, path + ".look.axles", "a truck has 2 to 4 axles");
    // Two trucks of the same cab, axle count and length (to the half metre) look alike.
    auto key = std::make_tuple(l.cab, l.axles, static_cast<int>(std::lround(l.length * 2)));
    auto [it, fresh] = shapes.emplace(key, i);
    if (!fresh)
      problems.Add(
          name, path + ".look",
          "has the silhouette of trucks[" + std::to_string(it->second) + "] (cab, axles and length)");
  }

  if (file.tankers.size() != kTankerCount)
    problems.Add(
        name, "tankers",
        "needs " + std::to_string(kTankerCount) + " tankers, has " + std::to_string(file.tankers.size()));
  // Tankers are judged apart from the trucks: one may share a truck's name, and their prices climb
  // from 0 again.
  names.clear();
  lastPrice = 0;
  for (size_t i = 0; i < file.tankers.size(); ++i) {
    const TankerRecord& t = file.tankers[i];
    std::string path = Index("tankers", i);
    if (t.name.empty())
      problems.Add(name, path + ".name", "a tanker needs a name");
    else if (!names.insert(t.name).second)
      problems.Add(name, path + ".name", "\"" + t.name + "\" is taken");
    CheckUnlockAndPrice(problems, name, path, false, i, t.unlock, t.price, lastPrice);
    CheckRange(problems, name, path + ".mass", t.mass, 2000, 15000, "kg");
    const TankerLook& l = t.look;
    if (!OneOf(l.profile, kProfiles))
      problems.Add(name, path + ".look.profile",
                   "\"" + l.profile + "\" is no tank profile (" + List(kProfiles) + ")");
    CheckRange(problems, name, path + ".look.length", l.length, 7, 13, "m");
    CheckRange(problems, name, path + ".look.diameter", l.diameter, 1.8f, 3, "m");
    if (l.axles < 1 || l.axles > 3) problems.Add(name, path + ".look.axles", "a tanker has 1 to 3 axles");
  }
}

// Success means this call added no problem. Comparing with the count at entry lets a caller gather
// several files in one Problems without earlier entries failing this one.
bool LoadVehicles(const std::string& dir, VehiclesFile& out, Problems& problems) {
  size_t before = problems.size();
  if (ReadContentFile(dir, kVehiclesFile, out, problems)) ValidateVehicles(out, kVehiclesFile, problems);
  return problems.size() == before;
}

// Cached by content folder, so a changed folder is read afresh while a file with problems is not
// retried. Map entries do not move when others are added and none is erased here, so returned
// references stay valid.
const VehiclesFile& Vehicles() {
  static std::map<std::string, VehiclesFile> cache;
  std::string dir = engine::ContentDir();
  auto it = cache.find(dir);
  if (it != cache.end()) return it->second;
  VehiclesFile file;
  Problems problems;
  LoadVehicles(dir, file, problems);
  for (const Problem& p : problems.items())
    engine::Log::Warning("content: " + p.file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
  // Filling comes after validation, so the made-up trucks are not themselves checked. With seven
  // trucks read, "Truck 8" to "Truck 10" are added, their half bars putting the tuning midway in
  // its ranges. Trucks beyond the fixed count are kept.
  while (file.trucks.size() < kTruckCount) {
    TruckRecord t;
    t.name = "Truck " + std::to_string(file.trucks.size() + 1);
    t.specs.assign(kSpecCount, 0.5f);
    file.trucks.push_back(t);
  }
  while (file.tankers.size() < kTankerCount) {
    TankerRecord t;
    t.name = "Tanker " + std::to_string(file.tankers.size() + 1);
    file.tankers.push_back(t);
  }
  return cache.emplace(dir, std::move(file)).first->second;
}

}  // namespace game::content
