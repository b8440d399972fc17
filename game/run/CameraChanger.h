// The truck's camera switcher: five views of the driven truck, picked by the HUD's camera
// button. `Fixed` is the run's own follow camera (with the distance and height the current
// task set); `Head` rides in the cab; `Left` and `Right` follow the side anchors with the
// smooth follow camera; `Free` leaves the camera standing where it is. It also paints the
// truck with its skin. Put it on the truck.
//
// The views act only while the run has the follow camera switched on: a cutscene, which
// switches it off, gets the camera to itself, and the chosen view comes back when the
// controls do. A truck switched off (the pause, a cutscene) takes the camera off itself first.
#pragma once

#include <memory>
#include <vector>

#include "engine/object.h"

namespace engine {
struct Material;
class Text;
class Visual;
}  // namespace engine

namespace kit {
class FollowCamera;
}

namespace game {

class SmoothFollowCSharp1;

enum class CamStates { Fixed = 0, Head = 1, Left = 2, Right = 3, Free = 4 };
inline constexpr int kCamStateCount = 5;
const char* CamStateName(CamStates state);

class CameraChanger : public engine::Component {
 public:
  static engine::Handle<CameraChanger> instance;

  CamStates camState = CamStates::Fixed;
  // The camera's object: carries a SmoothFollowCSharp1, and in a gameplay scene the run's
  // kit::FollowCamera, which the Fixed view hands the camera back to.
  engine::Handle<engine::GameObject> cam;
  engine::Handle<SmoothFollowCSharp1> smoothFollowScript;  // taken from `cam` when unset
  // View anchors on the truck: the cab seat, and points beside the truck the side views follow.
  engine::Handle<engine::GameObject> headCamPos, rightCamPos, leftCamPos;
  bool isTruck = false;
  // The five skins, and the parts of the truck painted with the chosen one.
  std::vector<std::shared_ptr<engine::Material>> truckSprites;
  std::vector<engine::Handle<engine::Visual>> mesh;
  // The two loads a truck shows in Free mode.
  engine::Handle<engine::GameObject> trailler, trailler1;
  // Optional: a label that names the current view (the HUD's camera button).
  engine::Handle<engine::Text> viewLabel;

  // Applies `camState`. Safe to repeat.
  void CamStateChangeFun();
  void FixedCam();
  void HeadCam();
  void LeftCam();
  void RightCam();
  void FreeCam();
  void Extra() {}
  // The next view in order, after Free back to Fixed (the HUD's camera button).
  void NextView();

  // The skin index (into truckSprites) and whether the second load goes with it, for a
  // stored "Vehicle" value.
  struct Skin {
    int sprite;
    bool secondTrailer;
  };
  static Skin SkinFor(int vehicle);

  // Smooth-follow distance and height a truck's views use.
  static constexpr float kFreeModeDistance = 20, kFreeModeHeight = 6.5f;
  static constexpr float kDistance = 8, kHeight = 4.5f;
  static constexpr float kFreeModeLeftDistance = 8, kFreeModeLeftHeight = 5;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Whether the run lets the views move the camera (its follow camera is on, or there is none).
  bool ViewsAllowed() const;
  // Takes the camera off the truck and every follow script off it, and gives the run's
  // follow camera its target back.
  void Release();
  void Follow(const engine::Handle<engine::GameObject>& what);
  void Unparent();
  bool FreeModeTruck() const;

  engine::Handle<kit::FollowCamera> driveFollow_;
  bool started_ = false;
  bool applied_ = false;  // the current view is in force
};

}  // namespace game
