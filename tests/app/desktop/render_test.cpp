// What the window would draw, without a window: world triangles, UI shapes and fills, text
// placement, screenshots as PNG, and the synthesized clips.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/audio_synth.h"
#include "app/render_ui.h"
#include "app/render_world.h"
#include "engine/application.h"
#include "engine/json.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/settings.h"
#include "engine/ui/graphic.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using namespace app;

namespace {

// The tests build small scenes or UI items in memory and inspect the geometry that comes back, so
// nothing is shown on screen. World tests go through a fixture that builds the frame from one
// camera and picks out triangles by colour, which makes both visibility and draw order measurable.
// UI tests feed a hand-made square to the image and text code and measure the resulting area,
// centre or corners. The last test synthesizes the clips listed in a content file and checks their
// samples.
constexpr int kW = 1280, kH = 720;

class WorldRender : public testsupport::EngineTest {
 protected:
  WorldRender() {
    Screen::SetSize(kW, kH);
    GameObject* go = GameObject::Create("Main Camera");
    go->transform()->position({0, 1, -10});
    camera = go->AddComponent<Camera>();
  }
  // Each box needs a colour of its own within a test, since colour is the only thing that links a
  // triangle back to its object.
  static Visual* Box(const char* name, Vector3 at, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* v = go->AddComponent<Visual>();
    v->color = color;
    v->unlit = true;  // the colour comes out as it is, so triangles can be told apart
    return v;
  }
  // Indices of the triangles drawn in `color`, in draw order.
  std::vector<size_t> Drawn(Color color) {
    // Rebuilds the whole frame on every call, so a change made to the scene beforehand shows up at
    // once. The three vertices of a triangle share a colour, so testing the first is enough, and i
    // / 3 turns a vertex index into a triangle number.
    BuildWorld(*camera, kW, kH, frame);
    std::vector<size_t> out;
    for (size_t i = 0; i < frame.triangles.size(); i += 3)
      if (frame.triangles[i].color == color) out.push_back(i / 3);
    return out;
  }
  Camera* camera;
  // Holds the latest build with everything in it, the ground included, not just the colour last
  // asked for.
  WorldFrame frame;
};

TEST_F(WorldRender, DrawsFrontFacesOfActiveVisibleObjectsOnly) {
  const Color red{1, 0, 0, 1};
  Visual* box = Box("Box", {0, 1, 0}, red);
  // Seen straight on at eye height, a box shows one face: two triangles.
  EXPECT_EQ(Drawn(red).size(), 2u);
  EXPECT_EQ(frame.visuals, 1);

  // Each change hides the box in one way and its undo must restore the scene completely, because
  // the next case starts from what this one leaves.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  GameObject* go = box->gameObject();
  const Case cases[] = {
      {"inactive", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
      {"hide flags", [&] { go->hideFlags(HideFlags::kHideAndDontSave); },
       [&] { go->hideFlags(HideFlags::kNone); }},
      {"visual disabled", [&] { box->enabled(false); }, [&] { box->enabled(true); }},
      {"behind the camera",
       [&] {
         // The camera stands at z -10, so z -20 puts the box 10 behind it; in the next case the
         // box is 10 ahead, past a far plane of 5.
         go->transform()->position({0, 1, -20});
       },
       [&] {
         go->transform()->position({0, 1, 0});
       }},
      {"beyond the far plane", [&] { camera->farClipPlane = 5; }, [&] { camera->farClipPlane = 1000; }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(Drawn(red).empty()) << c.what;
    c.undo();
    EXPECT_EQ(Drawn(red).size(), 2u) << "after " << c.what;
  }
  // From above and to the side, three faces.
  camera->transform()->position({-5, 6, -10});
  camera->transform()->LookAt({0, 1, 0});
  // The front, the top and the side towards negative x now face the camera: three faces of two
  // triangles each.
  EXPECT_EQ(Drawn(red).size(), 6u);
}

TEST_F(WorldRender, DrawsTheGroundThenFarThingsBeforeNearOnes) {
  const Color far{0, 0, 1, 1}, nearColor{0, 1, 0, 1}, road{0.2f, 0.2f, 0.2f, 1};
  Box("Near", {0, 1, 0}, nearColor);
  Box("Far", {0, 1, 20}, far);
  Visual* marking = Box("Road", {0, 0, -5}, road);
  // Centred at z -5, the marking is nearer the camera than both boxes, so sorting by distance
  // alone would draw it last.
  marking->shape = Visual::Shape::kQuad;
  marking->size = {4, 1, 10};
  // These are three separate builds, but their triangle numbers can be compared because the scene
  // does not change in between.
  std::vector<size_t> n = Drawn(nearColor), f = Drawn(far), r = Drawn(road);
  ASSERT_FALSE(n.empty());
  ASSERT_FALSE(f.empty());
  ASSERT_FALSE(r.empty());
  EXPECT_LT(f.back(), n.front());
  // A marking on the ground goes under everything standing on it, however near it is.
  EXPECT_LT(r.back(), f.front());
  // The ground plane is the very first.
  EXPECT_NE(frame.triangles[0].color, road);
  // The ground's colour is scaled by the light on an upward face and capped at 1.
  EXPECT_NEAR(frame.triangles[0].color.g, std::min(1.0f, kGroundColor.g * FaceLight({0, 1, 0})), 1e-5);
}

TEST_F(WorldRender, ClipsAtTheNearPlaneAndJustOutsideTheWindow) {
  const Color wall{1, 1, 0, 1};
  // A wall beside the camera that runs from behind it to far ahead.
  Visual* v = Box("Wall", {1.5f, 1, 0}, wall);
  // Centred on z 0, the wall runs from z -30 to 30 and passes the camera at z -10. Its corners
  // behind the camera cannot be projected sensibly, so it has to be cut at the near plane first.
  v->size = {1, 3, 60};
  ASSERT_FALSE(Drawn(wall).empty());
  // Every triangle is checked, the ground's too. The margin is a fifth of the window on each side:
  // x from -256 to 1536 and y from -144 to 864.
  for (const ScreenVertex& p : frame.triangles) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_GE(p.x, -0.2f * kW);
    EXPECT_LE(p.x, 1.2f * kW);
    EXPECT_GE(p.y, -0.2f * kH);
    EXPECT_LE(p.y, 1.2f * kH);
  }
}

// ---- UI -------------------------------------------------------------------------------

class UiRender : public testsupport::EngineTest {
 protected:
  // A 100 x 100 pixel item in the bottom-left corner of a 100 pixel high window.
  UiDrawItem Item(const Graphic* g) {
    UiDrawItem item;
    item.graphic = g;
    // Corners run bottom-left, top-left, top-right, bottom-right with y up, while the built
    // vertices have y down.
    item.corners[0] = {0, 0};
    item.corners[1] = {0, 100};
    item.corners[2] = {100, 100};
    item.corners[3] = {100, 0};
    item.color = g->color();
    return item;
  }
  struct Coverage {
    float area = 0, cx = 0, cy = 0;  // centroid in window pixels (y down)
  };
  // Adds up triangle areas and weights each triangle's centre by its area. A full square split in
  // two gives 5000 + 5000, with centres at x 33.3 and 66.7 averaging to 50. The absolute value
  // makes winding irrelevant, overlapping triangles count twice, and no triangles give all zeros.
  static Coverage Cover(const std::vector<ScreenVertex>& t) {
    Coverage c;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      float a = 0.5f * std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                                 (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y));
      c.area += a;
      c.cx += a * (t[i].x + t[i + 1].x + t[i + 2].x) / 3;
      c.cy += a * (t[i].y + t[i + 1].y + t[i + 2].y) / 3;
    }
    if (c.area > 0) {
      c.cx /= c.area;
      c.cy /= c.area;
    }
    return c;
  }
};

TEST_F(UiRender, ImagesShowTheirShapeAndTheirFill) {
  using M = Image::FillMethod;
  struct Case {
    const char* what;
    const char* sprite;
    bool filled;
    M method;
    int origin;
    bool clockwise;
    float amount;
    float area;    // share of the square
    float cx, cy;  // expected centroid, or < 0 for "do not care"
  };
  const float kPi = 3.14159265f;
  // Centroids have y down: a quarter filled from the bottom covers y 75 to 100, hence 87.5.
  // Clockwise from the bottom sweeps the left half first, hence x 25. The plain case has an amount
  // of 0.3 yet expects the full area, as the amount counts only for filled images.
  const Case cases[] = {
      {"plain", "", false, M::kHorizontal, 0, true, 0.3f, 1, 50, 50},
      {"unknown sprite", "no-such-sprite", false, M::kHorizontal, 0, true, 1, 1, 50, 50},
      {"circle", "circle", false, M::kHorizontal, 0, true, 1, kPi / 4, 50, 50},
      {"star", "star", false, M::kHorizontal, 0, true, 1, 0.294f, 50, 50},
      {"horizontal from the left", "", true, M::kHorizontal, 0, true, 0.3f, 0.3f, 15, 50},
      {"horizontal from the right", "", true, M::kHorizontal, 1, true, 0.3f, 0.3f, 85, 50},
      {"vertical from the bottom", "", true, M::kVertical, 0, true, 0.25f, 0.25f, 50, 87.5f},
      {"radial half, clockwise from the bottom", "", true, M::kRadial360, 0, true, 0.5f, 0.5f, 25, 50},
      {"radial half, counter-clockwise", "", true, M::kRadial360, 0, false, 0.5f, 0.5f, 75, 50},
      {"radial quarter from the top", "", true, M::kRadial360, 2, true, 0.25f, 0.25f, 75, 25},
      {"radial full circle", "circle", true, M::kRadial360, 0, true, 1, kPi / 4, 50, 50},
      {"radial three quarters of a circle", "circle", true, M::kRadial360, 0, true, 0.75f, 0.75f * kPi / 4,
       -1, -1},
      {"empty", "", true, M::kHorizontal, 0, true, 0, 0, -1, -1},
  };
  auto* image = GameObject::Create("Image")->AddComponent<Image>();
  for (const Case& c : cases) {
    // One image serves all the cases, so each sets every property and nothing carries over from
    // the case before.
    image->sprite(c.sprite);
    image->type(c.filled ? Image::Type::kFilled : Image::Type::kSimple);
    image->fillMethod(c.method);
    image->fillOrigin(c.origin);
    image->fillClockwise(c.clockwise);
    image->fillAmount(c.amount);
    std::vector<ScreenVertex> out;
    BuildImage(Item(image), 100, out);
    Coverage cov = Cover(out);
    // The tolerance is 2% of the square, 200 square pixels, which leaves room for curves built
    // from straight edges.
    EXPECT_NEAR(cov.area, c.area * 10000, 10000 * 0.02f) << c.what;
    if (c.cx >= 0) {
      EXPECT_NEAR(cov.cx, c.cx, 1.5f) << c.what;
      EXPECT_NEAR(cov.cy, c.cy, 1.5f) << c.what;
    }
  }
  // Shapes other than rectangles come from a few names; the rest draw plain.
  EXPECT_EQ(SpriteShapeOf("rounded"), SpriteShape::kRounded);
  // Names are case-sensitive, so a capital letter is enough to fall back to the rectangle.
  EXPECT_EQ(SpriteShapeOf("Rounded"), SpriteShape::kRectangle);
}

TEST_F(UiRender, TextsSitByTheirAlignment) {
  auto* text = GameObject::Create("Label")->AddComponent<Text>();
  struct Case {
    TextAnchor anchor;
    float left, top;  // window pixels of a 40 x 20 text in the 100 x 100 box
  };
  // The free space is 100 - 40 = 60 across and 100 - 20 = 80 down: none of it goes before the text
  // at upper left, half in the centre (30, 40), all at lower right.
  const Case cases[] = {
      {TextAnchor::kUpperLeft, 0, 0}, {TextAnchor::kMiddleCenter, 30, 40}, {TextAnchor::kLowerRight, 60, 80}};
  for (const Case& c : cases) {
    TexturedVertex q[4];
    ASSERT_TRUE(PlaceText(Item(text), c.anchor, 40, 20, 100, q));
    EXPECT_FLOAT_EQ(q[0].x, c.left);
    EXPECT_FLOAT_EQ(q[0].y, c.top);
    EXPECT_FLOAT_EQ(q[2].x, c.left + 40);
    EXPECT_FLOAT_EQ(q[2].y, c.top + 20);
  }
}

TEST(Synth, EveryListedClipSoundsWithinRange) {
  std::string text;
  ASSERT_TRUE(ReadFile(ContentPath("clips.json"), text));
  auto clips = json::Parse(text);
  ASSERT_TRUE(clips.ok);
  const int rate = 22050;
  for (const auto& [name, seconds] : clips.value["clips"].asObject()) {
    app::SynthClip c = app::SynthesizeClip(name, static_cast<float>(seconds.asDouble()), rate);
    // Stops here on an empty clip, since front() and back() below need at least one sample.
    ASSERT_FALSE(c.samples.empty()) << name;
    float peak = 0;
    bool finite = true;
    for (float s : c.samples) {
      // Tracked apart from the peak because std::max(peak, NaN) keeps the old peak, so a NaN would
      // otherwise go unnoticed.
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
    EXPECT_LE(peak, 1.0f) << name;
    float length = static_cast<float>(c.samples.size()) / rate;
    if (c.seamless) {
      // When a clip loops, its last sample is followed by its first, so a large jump between the
      // two would be heard.
      EXPECT_LT(std::fabs(c.samples.front() - c.samples.back()), 0.25f) << name << " clicks where it loops";
    } else {
      // One-shots last as long as listed, up to the cap; 0.01 s allows about 220 samples of
      // difference at this rate.
      EXPECT_NEAR(length, std::min(static_cast<float>(seconds.asDouble()), app::kLongestOneShotSeconds),
                  0.01f)
          << name;
    }
  }
}

}  // namespace
