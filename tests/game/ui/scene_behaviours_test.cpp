// The scenes' small behaviours: chase lights, blinking lights, rotors and spinners, the
// turning sky, position keepers, self-hiding objects, switch hooks and the tanker preview.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "game/ui/NeonFinish.h"
#include "game/ui/ObjectRotation.h"
#include "game/ui/OnDisableEvent.h"
#include "game/ui/OnEnableEvent.h"
#include "game/ui/PlayerScriptOnSelection.h"
#include "game/ui/helifanrotate.h"
#include "game/ui/jeeponenabled.h"
#include "game/ui/onenabledoff.h"
#include "game/ui/skyboxrotate.h"
#include "game/ui/trucklightsonoff.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Gathers the tests of the small scene components. Its one helper measures how far apart two
// rotations are, so a test can check a turn without caring about its axis.
class Behaviours : public testsupport::EngineTest {
 protected:
  // Returns the angle between two rotations in degrees, from twice the arc cosine of their dot
  // product. The absolute value is needed because q and -q are the same rotation, and the cap at 1
  // because rounding could push the product past it and make acos return NaN. For a 30 degree turn
  // against identity, d = cos 15 = 0.966 and the result is 30.
  static float Angle(engine::Quaternion a, engine::Quaternion b) {
    float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.0f, d)) * 57.29578f;
  }
};

TEST_F(Behaviours, AFinishOfThreeLightsChasesOneByOneThenGoesDarkForAStep) {
  GameObject* finish = GameObject::Create("Finish");
  auto* neon = finish->AddComponent<game::NeonFinish>();
  std::vector<GameObject*> lights;
  for (int i = 0; i < 3; ++i) {
    lights.push_back(GameObject::Create("Neon" + std::to_string(i), finish->transform()));
    lights.back()->SetActive(false);
    neon->neonObject.push_back(lights.back());
  }
  // One digit per light in list order, so "110" means the first two are lit and the third is dark.
  auto lit = [&] {
    std::string s;
    for (GameObject* l : lights)
      s += l->activeSelf() ? '1' : '0';
    return s;
  };
  Seconds(0.45);
  EXPECT_EQ(lit(), "000") << "dark for the first half second";
  std::vector<std::string> steps;
  Seconds(0.07);  // just past 0.5 s
  // Samples fall at about 0.52, 0.67, 0.82, 0.97, 1.12 and 1.27 s, each shortly after a change.
  // Six of them cover the whole round of four steps and the start of the next.
  for (int i = 0; i < 6; ++i) {
    steps.push_back(lit());
    Seconds(0.15);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"100", "110", "111", "000", "100", "110"}));
}

TEST_F(Behaviours, ABlinkingLightThatStartsVisibleGoesDarkAtOnceAndKeepsBlinkingWhileOff) {
  GameObject* light = GameObject::Create("Beacon");
  light->AddComponent<game::trucklightsonoff>();
  Frames(1);
  std::vector<bool> seen;
  // Every "true" that follows a "false" shows that the blinking went on while its own object was
  // inactive.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(light->activeSelf());
    Seconds(0.3);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(Behaviours, TheRotorTurnsAFixedStepPerFrameAndTheSpinnerByItsSpeedPerSecond) {
  GameObject* rotor = GameObject::Create("Rotor");
  rotor->AddComponent<game::helifanrotate>();  // 10 degrees a frame about x
  GameObject* sails = GameObject::Create("Sails");
  // The 45 degrees are there to be cleared: the check after switching on would pass by itself had
  // the sails started unrotated.
  sails->transform()->localEulerAngles({0, 45, 0});
  sails->SetActive(false);
  auto* spin = sails->AddComponent<game::ObjectRotation>();
  spin->speed = 90;
  spin->z = true;
  sails->SetActive(true);
  EXPECT_LT(Angle(sails->transform()->localRotation(), engine::Quaternion::identity()), 1e-3f)
      << "unrotated when switched on";
  // Three frames give the rotor 3 * 10 = 30 degrees, and at 1/30 s each they give the sails 90 *
  // 0.1 = 9.
  Frames(3, 1.0 / 30);  // the rotor ignores the frame's length
  EXPECT_NEAR(Angle(rotor->transform()->localRotation(), engine::Quaternion::identity()), 30, 0.01);
  EXPECT_NEAR(sails->transform()->localEulerAngles().z, 9, 0.01) << "90 degrees a second for 0.1 s";
}

TEST_F(Behaviours, TheSkyTurnsADegreeASecondOfGameTime) {
  auto sky = engine::Skybox::Create();
  engine::RenderSettings::skybox(sky);
  GameObject::Create("Sky")->AddComponent<game::skyboxrotate>();
  Seconds(2);
  EXPECT_NEAR(sky->rotation, 2, 0.05);
}

TEST_F(Behaviours, SwitchedOnObjectsReturnToTheirPlaceRunTheirHooksAndHideAfterASecond) {
  GameObject* jeep = GameObject::Create("Jeep");
  jeep->SetActive(false);
  // Placed while still inactive, because the position held at the first switching on is the one it
  // must return to later.
  jeep->transform()->position({5, 0, 2});
  jeep->AddComponent<game::jeeponenabled>();
  int on = 0, off = 0;
  jeep->AddComponent<game::OnEnableEvent>()->m_MyEvent.AddListener([&] { ++on; });
  jeep->AddComponent<game::OnDisableEvent>()->m_MyEvent.AddListener([&] { ++off; });
  jeep->AddComponent<game::onenabledoff>();
  jeep->SetActive(true);
  EXPECT_EQ(on, 1);
  // Moved away so that the return at the second switching on can be seen.
  jeep->transform()->position({40, 0, 40});
  Seconds(1.05);
  EXPECT_FALSE(jeep->activeSelf()) << "hidden a second after the switching on";
  EXPECT_EQ(off, 1);
  jeep->SetActive(true);
  EXPECT_EQ(jeep->transform()->position(), (Vector3{5, 0, 2})) << "back where it woke";
  EXPECT_EQ(on, 2);
}

TEST_F(Behaviours, TheTankerPreviewShowsAtMostOneModel) {
  GameObject* host = GameObject::Create("TankerPreview");
  auto* preview = host->AddComponent<game::PlayerScriptOnSelection>();
  std::vector<GameObject*> models;
  for (int i = 0; i < 3; ++i) {
    models.push_back(GameObject::Create("Tanker" + std::to_string(i)));
    preview->Tankers.push_back(models.back());
  }
  // The models are created active; it takes this frame for the preview to switch them off.
  Frames(1);
  auto shown = [&] {
    std::string s;
    for (GameObject* m : models)
      s += m->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "000") << "all off at start";
  preview->TankerOn(2);
  EXPECT_EQ(shown(), "001");
  preview->TankerOn(0);
  EXPECT_EQ(shown(), "100");
  // An index outside the three models shows none, and the one shown before goes off as well.
  preview->TankerOn(7);
  EXPECT_EQ(shown(), "000");
  preview->TankerOn(1);
  preview->TankerOff();
  EXPECT_EQ(shown(), "000");
}

}  // namespace
