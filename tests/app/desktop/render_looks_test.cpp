// What the window would draw of the world's looks beyond plain shapes: skipping what is out of
// view, materials and their scrolling patterns, the sky, particle flakes and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/render_world.h"
#include "engine/application.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/sky.h"
#include "engine/render/visual.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace app;

namespace {

constexpr int kW = 1280, kH = 720;

class WorldLooks : public testsupport::EngineTest {
 protected:
  WorldLooks() {
    Screen::SetSize(kW, kH);
    GameObject* go = GameObject::Create("Main Camera");
    go->transform()->position({0, 1, -10});
    camera = go->AddComponent<Camera>();
  }
  static Visual* Shape(const char* name, Visual::Shape shape, Vector3 at, Vector3 size, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* v = go->AddComponent<Visual>();
    v->shape = shape;
    v->size = size;
    v->color = color;
    v->unlit = true;
    return v;
  }
  const WorldFrame& Build(bool cull = true) {
    WorldOptions o;
    o.cull = cull;
    BuildWorld(*camera, kW, kH, frame, o);
    return frame;
  }
  // Triangles drawn in `color` (world, then sky), and the mean x of their corners.
  struct Found {
    size_t count = 0;
    float meanX = 0;
  };
  static Found Find(const std::vector<ScreenVertex>& t, Color color) {
    Found f;
    for (size_t i = 0; i < t.size(); i += 3)
      if (t[i].color == color) {
        ++f.count;
        f.meanX += (t[i].x + t[i + 1].x + t[i + 2].x) / 3;
      }
    if (f.count) f.meanX /= static_cast<float>(f.count);
    return f;
  }
  Camera* camera;
  WorldFrame frame;
};

TEST_F(WorldLooks, SkipsWhatIsOutOfViewAndDrawsTheSamePicture) {
  // A ring of boxes round the camera: most are behind it or off to the sides.
  for (int i = 0; i < 36; ++i) {
    float a = static_cast<float>(i) * 10 * kDegToRad;
    Shape("Box", Visual::Shape::kBox, {30 * std::sin(a), 1, -10 + 30 * std::cos(a)}, {3, 3, 3},
          {static_cast<float>(i) / 36, 0.5f, 0.2f, 1});
  }
  Build(false);
  std::vector<ScreenVertex> all = frame.triangles;
  int drawnWithout = frame.visuals;
  EXPECT_EQ(frame.culled, 0);
  Build(true);
  EXPECT_GT(frame.culled, 18);
  EXPECT_EQ(frame.visuals, drawnWithout);
  ASSERT_EQ(frame.triangles.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(frame.triangles[i].x, all[i].x);
    EXPECT_EQ(frame.triangles[i].color, all[i].color);
  }
}

TEST_F(WorldLooks, ASharedMaterialRecoloursEveryPartThatUsesIt) {
  auto skin = Material::Create({1, 0, 0, 1});
  skin->unlit = true;
  Visual* cab = Shape("Cab", Visual::Shape::kBox, {-2, 1, 0}, {1, 1, 1}, Color::grey());
  Visual* tank = Shape("Tank", Visual::Shape::kBox, {2, 1, 0}, {1, 1, 1}, Color::grey());
  cab->material = tank->material = skin;
  // Each box shows its front and one side: four triangles.
  EXPECT_EQ(Find(Build().triangles, {1, 0, 0, 1}).count, 8u);
  skin->color = {0, 1, 0, 1};
  EXPECT_EQ(Find(Build().triangles, {1, 0, 0, 1}).count, 0u);
  EXPECT_EQ(Find(Build().triangles, {0, 1, 0, 1}).count, 8u);
}

TEST_F(WorldLooks, StripesScrollWithTheTextureOffset) {
  camera->transform()->position({0, 12, 0});
  camera->transform()->LookAt({0, 0, 0.01f});
  const Color a{0, 0, 1, 1}, b{1, 1, 1, 1};
  auto water = Material::Create(a, Material::Pattern::kStripes, b);
  water->unlit = true;
  water->mainTextureScale = {4, 1};
  Shape("Pond", Visual::Shape::kQuad, {0, 0, 0}, {8, 1, 4}, Color::grey())->material = water;
  // Four repeats across 8 m: eight bands, half of them in each colour.
  Found first = Find(Build().triangles, b);
  EXPECT_EQ(Find(frame.triangles, a).count, first.count);
  EXPECT_GE(first.count, 8u);
  struct Case {
    float offset;
    bool same;
  };
  for (const Case& c : {Case{0.25f, false}, Case{1, true}, Case{-2, true}}) {
    SCOPED_TRACE(c.offset);
    water->mainTextureOffset = {c.offset, 0};
    Found now = Find(Build().triangles, b);
    if (c.same)
      EXPECT_NEAR(now.meanX, first.meanX, 0.5f);
    else
      EXPECT_GT(std::fabs(now.meanX - first.meanX), 5);
  }
}

TEST_F(WorldLooks, TheSkyTurnsWithItsRotation) {
  auto sky = Skybox::Create();
  sky->clouds = 0;
  sky->sunAzimuth = 0;  // straight ahead of the camera
  sky->sunElevation = 10;
  RenderSettings::skybox(sky);
  Build();
  // The window clears to the ground; the sky covers what is above the horizon.
  EXPECT_EQ(frame.sky, Color(kGroundColor.r * FaceLight({0, 1, 0}), kGroundColor.g * FaceLight({0, 1, 0}),
                             kGroundColor.b * FaceLight({0, 1, 0}), 1));
  EXPECT_NE(frame.triangles.empty() ? Color{} : frame.triangles[0].color, frame.sky);
  Found ahead = Find(frame.skyTriangles, sky->sunColor);
  ASSERT_GT(ahead.count, 0u);
  EXPECT_NEAR(ahead.meanX, kW / 2, 15);  // the mean of a fan's triangles, not the disc's centre
  sky->SetFloat("_Rotation", 20);
  Found turned = Find(Build().skyTriangles, sky->sunColor);
  ASSERT_GT(turned.count, 0u);
  EXPECT_GT(turned.meanX, ahead.meanX + 100);  // turned clockwise: to the right
  // A level camera gets the gradient as bands down to its horizon (at mid-window here),
  // a tilted one as triangles.
  ASSERT_FALSE(frame.skyBands.empty());
  EXPECT_EQ(frame.skyBands.front().top, 0);
  EXPECT_NEAR(frame.skyBands.back().bottom, kH / 2, 1);
  for (size_t i = 1; i < frame.skyBands.size(); ++i)
    EXPECT_EQ(frame.skyBands[i].top, frame.skyBands[i - 1].bottom);  // no seams
  size_t level = frame.skyTriangles.size();
  camera->transform()->eulerAngles({0, 0, 15});
  Build();
  EXPECT_TRUE(frame.skyBands.empty());
  EXPECT_GT(frame.skyTriangles.size(), level + 50);
  // A camera of its own sky, or of a plain colour.
  camera->clearFlags = Camera::ClearFlags::kSolidColor;
  EXPECT_TRUE(Build().skyTriangles.empty());
  EXPECT_EQ(frame.sky, camera->backgroundColor);
}

TEST_F(WorldLooks, FlakesDrawWhereTheyAreAndFadeWithBlending) {
  GameObject* go = GameObject::Create("Splash");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->settings = ParticlePresets::Splash();
  Frames(20);
  ASSERT_GT(ps->particleCount(), 0);
  Build();
  EXPECT_EQ(frame.particles, ps->particleCount());
  bool blended = false;
  for (const DrawRun& r : frame.runs)
    blended |= r.blend;
  EXPECT_TRUE(blended);                    // the splash's end colour is translucent
  go->transform()->position({0, 0, -40});  // behind the camera (flakes already out stay out)
  ps->Stop(true);
  ps->Play();
  Build();
  EXPECT_EQ(frame.particles, 0);
}

TEST_F(WorldLooks, AFlatLineLiesUnderWhatStandsOnTheRoad) {
  const Color route{0, 1, 1, 1}, box{1, 0, 0, 1};
  auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, -5}, {0, 0, 5}, {3, 0, 10}});
  line->startColor = line->endColor = route;
  line->startWidth = line->endWidth = 1;
  Shape("Truck", Visual::Shape::kBox, {0, 1, 6}, {2, 2, 2}, box);
  Build();
  EXPECT_EQ(frame.lines, 1);
  std::vector<size_t> lineAt, boxAt;
  for (size_t i = 0; i < frame.triangles.size(); i += 3) {
    if (frame.triangles[i].color == route) lineAt.push_back(i);
    if (frame.triangles[i].color == box) boxAt.push_back(i);
  }
  ASSERT_FALSE(lineAt.empty());
  ASSERT_FALSE(boxAt.empty());
  EXPECT_LT(lineAt.back(), boxAt.front());
  // Out-of-range points are refused.
  line->SetPosition(7, {1, 1, 1});
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(LogTexts().back(), "LineRenderer on \"Route\": no point 7 of 3");
}

TEST_F(WorldLooks, TheScenesSkyGoesWithItsScene) {
  RenderSettings::skybox(Skybox::Create());
  RenderSettings::fog({true, {0.8f, 0.8f, 0.8f, 1}, 10, 50});
  RenderSettings::lightIntensity(0.5f);
  ASSERT_TRUE(RenderSettings::skybox());
  SceneRegistration next("LooksNext", [] {});
  engine_.LoadFirstScene("LooksNext");
  EXPECT_FALSE(RenderSettings::skybox());
  EXPECT_FALSE(RenderSettings::fog().enabled);
  EXPECT_EQ(RenderSettings::lightIntensity(), 1);
}

TEST_F(WorldLooks, FogFadesTheFarWorldAndTheSkyIntoItsColour) {
  const Color red{1, 0, 0, 1}, mist{0.8f, 0.8f, 0.85f, 1};
  Shape("Near", Visual::Shape::kBox, {-1, 1, -2}, {1, 1, 1}, red);
  Shape("Far", Visual::Shape::kBox, {40, 1, 300}, {30, 30, 30}, red);
  camera->clearFlags = Camera::ClearFlags::kSkybox;
  RenderSettings::skybox(Skybox::Create());
  Color horizonClear = Build().skyBands.front().color;
  EXPECT_EQ(Find(frame.triangles, red).count, 8u) << "without fog both boxes show their colour";

  RenderSettings::fog({true, mist, 20, 200});
  Build();
  // The near box is inside the clear distance; the far one is past the end: all mist.
  EXPECT_EQ(Find(frame.triangles, red).count, 4u);
  EXPECT_EQ(Find(frame.triangles, mist).count, 4u);
  EXPECT_NE(frame.skyBands.front().color, horizonClear);
  Color sky = frame.skyBands.front().color;
  EXPECT_LT(std::fabs(sky.r - mist.r) + std::fabs(sky.b - mist.b),
            std::fabs(horizonClear.r - mist.r) + std::fabs(horizonClear.b - mist.b));
}

TEST_F(WorldLooks, ADullDayLightsFacesLess) {
  Visual* lit = Shape("Lit", Visual::Shape::kBox, {0, 1, 0}, {1, 1, 1}, {0.8f, 0.8f, 0.8f, 1});
  lit->unlit = false;
  auto brightest = [&] {
    float best = 0;
    for (const ScreenVertex& v : Build().triangles)
      best = std::max(best, v.color.r);
    return best;
  };
  float clear = brightest();
  RenderSettings::lightIntensity(0.5f);
  EXPECT_NEAR(brightest(), clear * 0.5f, 1e-3f);
  RenderSettings::lightIntensity(99);  // out of range: held to the brightest allowed
  EXPECT_EQ(RenderSettings::lightIntensity(), 1.5f);
}

}  // namespace
