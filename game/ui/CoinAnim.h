// Coin bursts: the element's children are coin icons that scatter from the burst, wait a
// moment and fly to a counter (or off the screen), each hidden as it lands. A burst plays
// each time its element is switched on; a replay first stops the coins' old flights, so
// switching a burst on twice in a row replays it whole with the same coins.
//
//   CoinAnim               scatter +-30, fly to upperCoinPos after 0.5 s, the burst stays on
//   CoinAnim1              coin sound, from the centre, scatter +-3, fly after 0.5 s, off 1.5 s later
//   CoinAnimForGamePlay    from the centre, one coin every 0.02 s with AudioS on, off 1 s after the last
//   CoinAnimFreeModeReward a wide scatter, then every coin drifts away down the screen
//
// Scatters and flights run on real time; the waits between them on game time.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"

namespace game {

class CoinBurst : public engine::Component {
 public:
  // Hides one coin (as it lands).
  void HideCoin(engine::GameObject* child);
  // How many bursts have begun since the element was built.
  int bursts() const { return bursts_; }

  // Where an element stands for the tweens' moves: the pivot in canvas units under a
  // canvas, the world position elsewhere.
  static engine::Vector3 PlaceOf(engine::Transform* t);

 protected:
  void OnEnable() override;
  virtual engine::Routine Burst() = 0;

  std::vector<engine::Transform*> Coins() const;
  // Every coin shown and back at the burst's centre.
  void Recentre();
  // Every coin shown and sent 0.3 s towards the burst's place plus whole offsets a in
  // [aLow, aHigh) and b in [bLow, bHigh).
  void Scatter(int aLow, int aHigh, int bLow, int bHigh);
  // One coin's flight to `target`, hidden on arrival.
  void FlyIn(engine::Transform* coin, engine::Vector3 target);
  // A move to a place as PlaceOf gives it. A canvas element's move runs as a tween of its
  // anchored position, found once here: a move in canvas units would map the point through
  // the parents every frame, at about twenty times the cost.
  static engine::TweenHandle MoveTo(engine::Transform* coin, engine::Vector3 target, float seconds);

 private:
  int bursts_ = 0;
};

class CoinAnim : public CoinBurst {
 public:
  engine::Handle<engine::GameObject> upperCoinPos;

 protected:
  engine::Routine Burst() override;
};

class CoinAnim1 : public CoinBurst {
 public:
  engine::Handle<engine::GameObject> upperCoinPos;

 protected:
  engine::Routine Burst() override;
};

class CoinAnimForGamePlay : public CoinBurst {
 public:
  static constexpr float kLaunchGap = 0.02f;

  engine::Handle<engine::GameObject> upperCoinPos;
  engine::Handle<engine::GameObject> AudioS;  // a sound source, on while the coins fly

 protected:
  engine::Routine Burst() override;
};

class CoinAnimFreeModeReward : public CoinBurst {
 public:
  engine::Handle<engine::GameObject> AudioS;

 protected:
  engine::Routine Burst() override;
};

}  // namespace game
