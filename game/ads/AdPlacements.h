// The ad placement operations and the five format dispatchers, carried by the ad hub
// (RemoteValues derives from this).
#pragma once

namespace game {

class RemoteValues;

class AdPlacements {
 protected:
  AdPlacements() = default;
  ~AdPlacements() = default;
};

}  // namespace game
