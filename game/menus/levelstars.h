// The stars of one level button: the stored record (-1 none, else stars - 1) shown one star at
// a time, `delay` seconds apart, the first after one interval.
#pragma once

#include <array>

#include "engine/object.h"

namespace game {

class levelstars : public engine::Component {
 public:
  std::array<engine::Handle<engine::GameObject>, 3> starFX;
  int ea = -1;        // the stored star record
  int currentEa = 0;  // the next star to show
  float delay = 0.25f;
  float currentDelay = 0;
  bool isEnd = false;
  int lev = 0;  // 0-based level index
  bool ParkingModeLevels = false;

  // A record outside -1..2 reads as the nearest of them.
  static int StoredRecord(int lev, bool parking);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
