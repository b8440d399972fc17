// The game's event vocabulary: one operation per kind of event, carried by the ad hub
// (RemoteValues derives from this), each sending to GameAnalytics, AppMetrica and Firebase
// in that order.
#pragma once

namespace game {

class RemoteValues;

class HubAnalytics {
 protected:
  HubAnalytics() = default;
  ~HubAnalytics() = default;
};

}  // namespace game
