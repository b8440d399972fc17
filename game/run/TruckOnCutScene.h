// The cutscenes' stand-ins for the chosen truck and tanker: look-only copies placed where
// the cutscene shows them (the real truck is switched off while a cutscene plays), with
// wheels that spin while the stand-in rolls and stop when it stands.
#pragma once

#include <vector>

#include "engine/object.h"

namespace game {

// Turns its object about its local x axis (a wheel), `speed` degrees a second.
class WheelSpin : public engine::Component {
 public:
  float speed = 360;

 protected:
  void Update() override;
};

// On a stand-in model: its wheels' spinners.
class truckTyreRotationOff : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Component>> objectrotationScript;

  void TyreRotationOff();
  void TyreRotationOn();
};

class TruckOnCutScene : public engine::Component {
 public:
  std::vector<engine::PrefabFactory> Trucks;  // a model per truck number - 1
  engine::Handle<engine::GameObject> TruckPrefab;
  engine::Handle<truckTyreRotationOff> tyreOffScript;
  bool OnStartTyreRotationOff = false;

  void TyreOff();
  void TyreOn();

 protected:
  void Start() override;
};

class TankerOnCutScene : public engine::Component {
 public:
  std::vector<engine::PrefabFactory> Tankers;  // a model per tanker index
  engine::Handle<engine::GameObject> TankerPrefab;
  engine::Handle<truckTyreRotationOff> tyreOffScript;
  bool OnStartTyreRotationOff = false;

  void TyreOff();
  void TyreOn();

 protected:
  void Start() override;
};

// A cutscene's finish line: the truck arriving (anything tagged "Player") sets off `partical`.
class CutSceneFinishPoint : public engine::Component {
 public:
  engine::Handle<engine::GameObject> partical;

 protected:
  void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
