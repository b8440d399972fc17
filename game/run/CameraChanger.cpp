/*
 * Switches one camera between five views by changing its parent and the targets of two follow
 * scripts. Every change goes through CamStateChangeFun, which applies the view named by camState,
 * or releases the camera when the truck is inactive or the run's follow camera is disabled.
 * camState outlives a release, so the same view can be applied again later. Update compares that
 * permission with applied_ each frame and applies or releases when the two differ.
 */
#include "game/run/CameraChanger.h"

#include <array>

#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/visual.h"
#include "engine/ui/graphic.h"
#include "game/run/SmoothFollowCSharp1.h"
#include "kit/vehicle/FollowCamera.h"

namespace game {

engine::Handle<CameraChanger> CameraChanger::instance;

namespace {
constexpr std::array<const char*, kCamStateCount> kStateNames = {"Fixed", "Head", "Left", "Right", "Free"};

// Stored "Vehicle" → skin. Any other value takes the fifth skin with the first load.
struct SkinRow {
  int vehicle;
  CameraChanger::Skin skin;
};
constexpr SkinRow kSkins[] = {
    {1, {0, false}},
    {2, {1, true}},
    {4, {2, false}},
    {6, {3, true}},
};
constexpr CameraChanger::Skin kDefaultSkin{4, false};
constexpr int kFreeMode = 1;
}  // namespace

const char* CamStateName(CamStates state) {
  int i = static_cast<int>(state);
  // The range check comes before the array access, so a number cast to CamStates from outside 0..4
  // gives "?" instead of reading past the table.
  return i >= 0 && i < kCamStateCount ? kStateNames[static_cast<size_t>(i)] : "?";
}

// A stored 2 gives sprite 1 with the second load; 3 matches no row and gives sprite 4 with the
// first load.
CameraChanger::Skin CameraChanger::SkinFor(int vehicle) {
  for (const SkinRow& row : kSkins)
    if (row.vehicle == vehicle) return row.skin;
  return kDefaultSkin;
}

bool CameraChanger::FreeModeTruck() const {
  return isTruck && engine::PlayerPrefs::GetInt("Mode", 0) == kFreeMode;
}

void CameraChanger::Start() {
  instance = this;
  if (!smoothFollowScript && cam) smoothFollowScript = cam->GetComponent<SmoothFollowCSharp1>();
  if (cam) driveFollow_ = cam->GetComponent<kit::FollowCamera>();
  // Set only after both follow scripts have been looked up. OnEnable does nothing until then,
  // because with driveFollow_ still empty ViewsAllowed would answer true.
  started_ = true;
  camState = CamStates::Fixed;
  CamStateChangeFun();
  if (!isTruck) return;

  Skin skin = SkinFor(engine::PlayerPrefs::GetInt("Vehicle", 0));
  // With too few materials, or an empty slot, the parts keep the material they have. The warning
  // counts skins from 1, so sprite 3 is reported as 4.
  if (static_cast<size_t>(skin.sprite) < truckSprites.size() &&
      truckSprites[static_cast<size_t>(skin.sprite)]) {
    for (auto& part : mesh)
      if (part) part->material = truckSprites[static_cast<size_t>(skin.sprite)];
  } else {
    engine::Log::Warning("CameraChanger: \"" + gameObject()->name() + "\" has no skin " +
                         std::to_string(skin.sprite + 1));
  }
  bool free = FreeModeTruck();
  engine::Handle<engine::GameObject> load = skin.secondTrailer ? trailler1 : trailler;
  if (free && load) load->SetActive(true);
  if (smoothFollowScript) {
    smoothFollowScript->distance = free ? kFreeModeDistance : kDistance;
    smoothFollowScript->height = free ? kFreeModeHeight : kHeight;
  }
}

void CameraChanger::OnEnable() {
  if (started_) CamStateChangeFun();
}

void CameraChanger::OnDisable() {
  CancelInvoke("Extra");
  Release();
}

void CameraChanger::Update() {
  if (ViewsAllowed() != applied_) {
    if (applied_)
      Release();
    else
      CamStateChangeFun();
  }
}

bool CameraChanger::ViewsAllowed() const {
  return !driveFollow_ || driveFollow_->enabled();
}

void CameraChanger::NextView() {
  camState = static_cast<CamStates>((static_cast<int>(camState) + 1) % kCamStateCount);
  CamStateChangeFun();
}

void CameraChanger::CamStateChangeFun() {
  // The label is written before the check below, so it names the chosen view even while that view
  // has to wait.
  if (viewLabel) viewLabel->text(CamStateName(camState));
  if (!cam || !ViewsAllowed() || !gameObject()->activeInHierarchy()) {
    Release();
    return;
  }
  switch (camState) {
    case CamStates::Fixed:
      FixedCam();
      break;
    case CamStates::Head:
      HeadCam();
      break;
    case CamStates::Left:
      LeftCam();
      break;
    case CamStates::Right:
      RightCam();
      break;
    case CamStates::Free:
      FreeCam();
      break;
  }
  applied_ = true;
}

void CameraChanger::Unparent() {
  if (cam && cam->transform()->parent()) cam->transform()->SetParent(nullptr);
}

// Follows `what` with the smooth follow camera, or with nothing when null; the run's follow
// camera follows the truck only in the Fixed view.
void CameraChanger::Follow(const engine::Handle<engine::GameObject>& what) {
  // Only FixedCam passes the truck itself. When the run has a follow camera, that one takes the
  // truck and the smooth follow goes off; without one, the smooth follow takes the truck too.
  bool runCamera = driveFollow_ && what.get() == gameObject();
  if (driveFollow_) driveFollow_->target(runCamera ? transform() : nullptr);
  if (smoothFollowScript) {
    smoothFollowScript->tempObj = runCamera ? nullptr : what;
    smoothFollowScript->enabled(what && !runCamera);
  }
}

void CameraChanger::FixedCam() {
  Unparent();
  Follow(gameObject());
}

void CameraChanger::HeadCam() {
  // Both follow scripts lose their target first, so neither pulls the camera out of the cab.
  // Without a headCamPos the camera still rides along, from wherever it was.
  Follow(nullptr);
  if (!cam) return;
  cam->transform()->SetParent(transform());
  if (headCamPos) {
    cam->transform()->position(headCamPos->transform()->position());
    cam->transform()->rotation(headCamPos->transform()->rotation());
  }
}

void CameraChanger::LeftCam() {
  Unparent();
  Follow(leftCamPos);
  if (FreeModeTruck() && smoothFollowScript) {
    smoothFollowScript->distance = kFreeModeLeftDistance;
    smoothFollowScript->height = kFreeModeLeftHeight;
  }
}

void CameraChanger::RightCam() {
  Unparent();
  Follow(rightCamPos);
}

void CameraChanger::FreeCam() {
  Follow(nullptr);
  Unparent();
  Invoke("Extra", 0.5f, [this] { Extra(); });
  // LeftCam changed these numbers to 8 and 5 for a Free mode truck and RightCam leaves them alone,
  // so 20 and 6.5 are put back here.
  if (FreeModeTruck() && smoothFollowScript) {
    smoothFollowScript->distance = kFreeModeDistance;
    smoothFollowScript->height = kFreeModeHeight;
  }
}

void CameraChanger::Release() {
  applied_ = false;
  if (!cam) return;
  // Only a camera hanging on this truck is detached; one parented elsewhere stays there. Likewise
  // the run's follow camera gets the truck back only if its target is empty, so another target is
  // kept.
  if (cam->transform()->parent() == transform()) cam->transform()->SetParent(nullptr);
  if (smoothFollowScript) smoothFollowScript->enabled(false);
  if (driveFollow_ && !driveFollow_->target()) driveFollow_->target(transform());
}

}  // namespace game
