/*
 * Builds a fixed scene for exercising the renderer and the window: a street of simple shapes seen
 * by one camera, and two canvases full of widgets. BuildWorld and BuildHud run one after the other
 * and share no objects. Every position, size and colour is a constant or computed from a loop
 * index, so each build gives the same layout. Once built, the scene reacts through log lines for
 * the back action, focus, pause and the decoy button, and the quit button ends the application.
 */
#include "app/render_test_scene.h"

#include <string>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "scenes/ui_kit.h"

namespace app::render_test {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = scenes::ui;

// Tells the trace what reaches the game from the window besides clicks.
class WindowEventLogger : public engine::Component {
 protected:
  // Back has to be polled every frame, whereas focus and pause arrive as callbacks. The component
  // must therefore sit on an active object.
  void Update() override {
    if (engine::Input::GetActionDown(engine::InputAction::kBack)) engine::Log::Info(kBackKeyLog);
  }
  void OnApplicationFocus(bool focused) override {
    engine::Log::Info(std::string("RenderTest: focus ") + (focused ? "true" : "false"));
  }
  void OnApplicationPause(bool paused) override {
    engine::Log::Info(std::string("RenderTest: pause ") + (paused ? "true" : "false"));
  }
};

// Places the object in world space and hands it back so that callers can chain a change, such as
// unlit or SetActive. The position is the shape's centre: a box of height h needs y = h / 2 to
// stand on the ground.
GameObject* Shape(const std::string& name, engine::Visual::Shape shape, Vector3 position, Vector3 size,
                  Color color) {
  GameObject* go = GameObject::Create(name);
  go->transform()->position(position);
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = shape;
  v->size = size;
  v->color = color;
  return go;
}

void BuildWorld() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->position({0, 3, -10});
  // The view tilts down only slightly, 0.5 over 30 units of depth, so the road, the skyline and
  // the boxes above it share the picture.
  cam->transform()->LookAt({0, 2.5f, 20});
  cam->AddComponent<engine::Camera>();

  using S = engine::Visual::Shape;
  // A quad lies flat, with its length in z. Centred at 45 and 90 long, it runs from z 0 to 90.
  Shape("Road", S::kQuad, {0, 0, 45}, {8, 1, 90}, {0.25f, 0.25f, 0.27f, 1});
  // Raised by 0.01 so that it does not lie in the same plane as the road, where the drawing order
  // of the two would be ambiguous.
  Shape("Line", S::kQuad, {0, 0.01f, 45}, {0.3f, 1, 90}, {0.95f, 0.95f, 0.9f, 1})
      ->GetComponent<engine::Visual>()
      ->unlit = true;
  // Rows of blocks either side of the road, cylinders and spheres between them.
  const Color palette[4] = {
      {0.8f, 0.55f, 0.3f, 1}, {0.6f, 0.62f, 0.66f, 1}, {0.75f, 0.3f, 0.25f, 1}, {0.35f, 0.5f, 0.7f, 1}};
  // Runs on across rows, so the 20 x 14 blocks get unique names from "Block 0" to "Block 279".
  int n = 0;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 14; ++col, ++n) {
      // Columns 0 to 6 stand left of the road at x -34 to -8.8, columns 7 to 13 right of it at 8
      // to 33.2. With blocks 2.4 wide, the road (x -4 to 4) and the tanks and trees beside it stay
      // clear.
      float x = (col < 7 ? -34.0f : 8.0f) + static_cast<float>(col % 7) * 4.2f;
      float z = 8 + static_cast<float>(row) * 4.5f;
      // Heights cycle through 1 to 4 without randomness: row 1, column 2 gives 13 % 4 = 1, so a
      // height of 2.
      float h = 1 + static_cast<float>((row * 7 + col * 3) % 4);
      Shape("Block " + std::to_string(n), S::kBox, {x, h * 0.5f, z}, {2.4f, h, 2.4f},
            palette[(row + col) % 4]);
    }
  // Even indices go left and odd ones right, each 12 further away, from z 14 to 74.
  for (int i = 0; i < 6; ++i)
    Shape("Tank " + std::to_string(i), S::kCylinder,
          {i % 2 ? 5.5f : -5.5f, 1.2f, 14 + 12.0f * static_cast<float>(i)}, {1.6f, 2.4f, 1},
          {0.85f, 0.85f, 0.8f, 1});
  for (int i = 0; i < 4; ++i)
    Shape("Tree " + std::to_string(i), S::kSphere,
          {i % 2 ? 6 : -6.0f, 1.5f, 20 + 15.0f * static_cast<float>(i)}, {2.4f, 1, 1},
          {0.2f, 0.55f, 0.25f, 1});

  // This box and the two after it have the same size and depth and differ in colour and state.
  // Their undersides are at 8.5 or higher, well above the tallest block at 4, so no block hides
  // them. Moving the camera or raising the blocks could break that.
  Shape(kMarkerName, S::kBox, {7.4f, 10, 20}, {3, 3, 3}, kMarkerColor);
  Shape(kInactiveName, S::kBox, {-7.4f, 10, 20}, {3, 3, 3}, {1, 1, 0, 1})->SetActive(false);
  Shape(kHiddenName, S::kBox, {0, 12.5f, 20}, {3, 3, 3}, {0, 1, 1, 1})
      ->hideFlags(engine::HideFlags::kHideAndDontSave);
  GameObject::Create("Keys")->AddComponent<WindowEventLogger>();
  auto* music = GameObject::Create("Music")->AddComponent<engine::AudioSource>();
  music->clip("MenuMusic");
  music->loop(true);
  music->volume(0.8f);
  music->outputAudioMixerGroup(engine::AudioMixer::FindGroup("music"));
}

// Both anchors are the parent's centre, so position is an offset from there and size is the real
// size, whatever the parent measures.
GameObject* Icon(engine::Transform* parent, const std::string& name, const std::string& sprite, Color color,
                 Vector2 position, Vector2 size) {
  GameObject* go = ui::MakePanel(parent, name, color, size, sprite);
  ui::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return go;
}

// Needs an object that already carries an Image, such as one from Icon. The amount is a fraction
// of the whole shape, and the type has to be kFilled for a fill method to mean anything.
engine::Image* Filled(GameObject* go, engine::Image::FillMethod method, float amount) {
  auto* image = go->GetComponent<engine::Image>();
  image->type(engine::Image::Type::kFilled);
  image->fillMethod(method);
  image->fillAmount(amount);
  return image;
}

void BuildHud() {
  // Built first so that only its sorting order puts it above the HUD.
  GameObject* overlay = ui::MakeCanvas("Overlay", 10);
  // Covers the right half of "Swatch" on the HUD canvas: the cover spans x -150 to -30, the swatch
  // -270 to -30, both with the same height. The left half keeps the swatch colour, so the picture
  // shows which canvas is on top. Move the two together.
  Icon(overlay->transform(), "Cover", "", kCoverColor, {-90, -300}, {120, 140});
  GameObject* toast =
      Icon(overlay->transform(), "Toast", "rounded", {0.08f, 0.08f, 0.1f, 0.85f}, {0, 40}, {620, 90});
  ui::Stretch(ui::MakeLabel(toast->transform(), "Text", "Toasts draw over everything", 36));

  GameObject* hud = ui::MakeCanvas("HUD", 0);
  engine::Transform* h = hud->transform();

  GameObject* bar = ui::MakePanel(h, "TopBar", {0.05f, 0.07f, 0.12f, 0.8f});
  // Anchored to both top corners, so a width of 0 means the parent's full width. The pivot at the
  // top edge makes the 110 units of height hang downwards.
  ui::Place(bar, {0, 1}, {1, 1}, {0, 0}, {0, 110}, {0.5f, 1});
  engine::Transform* b = bar->transform();
  Icon(b, "CoinIcon", "circle", {1, 0.8f, 0.1f, 1}, {-880, -55}, {70, 70});
  ui::Place(
      ui::MakeLabel(b, "Coins", "12,450", 44, Color::white(), {240, 80}, engine::TextAnchor::kMiddleLeft),
      {0.5f, 0.5f}, {0.5f, 0.5f}, {-700, -55}, {240, 80});
  ui::Place(ui::MakeLabel(b, "Level", "LEVEL 3", 44), {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -55}, {300, 80});
  ui::Place(ui::MakeLabel(b, "Timer", "01:42", 44, {0.9f, 0.95f, 1, 1}), {0.5f, 0.5f}, {0.5f, 0.5f},
            {-50, -55}, {200, 80});
  Icon(b, "FuelBack", "rounded", {0.2f, 0.2f, 0.22f, 1}, {200, -55}, {280, 40});
  // Same rectangle as "FuelBack" and created after it, so the bar shows 0.6 of 280, or 168 units,
  // over its background.
  Filled(Icon(b, "FuelFill", "rounded", {0.2f, 0.85f, 0.3f, 1}, {200, -55}, {280, 40}),
         engine::Image::FillMethod::kHorizontal, 0.6f);
  ui::Place(ui::MakeLabel(b, "FuelLabel", "FUEL", 28), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, -55}, {280, 40});
  // Two stars are gold and the third grey, so both looks are on screen at once.
  for (int i = 0; i < 3; ++i)
    Icon(b, "Star" + std::to_string(i), "star", i < 2 ? Color{1, 0.85f, 0.2f, 1} : Color{0.4f, 0.4f, 0.4f, 1},
         {400 + 62.0f * static_cast<float>(i), -55}, {58, 58});
  const char* buttons[3] = {"Pause", "Sound", "Map"};
  // Centres are 125 apart for buttons 115 wide, which leaves gaps of 10.
  for (int i = 0; i < 3; ++i)
    ui::Place(ui::MakeButton(b, buttons[i] + std::string("Button"), buttons[i], {0.16f, 0.45f, 0.85f, 1},
                             {115, 80}, 28),
              {0.5f, 0.5f}, {0.5f, 0.5f}, {640 + 125.0f * static_cast<float>(i), -55}, {115, 80});

  ui::Place(ui::MakeButton(h, "QuitButton", "Quit", {0.75f, 0.2f, 0.2f, 1}, {240, 90}), {0.5f, 0.5f},
            {0.5f, 0.5f}, {-600, 250}, {240, 90});
  GameObject* decoy = ui::MakeButton(h, "DecoyButton", "Decoy", {0.3f, 0.3f, 0.35f, 1}, {240, 90});
  ui::Place(decoy, {0.5f, 0.5f}, {0.5f, 0.5f}, {-600, -250}, {240, 90});
  decoy->GetComponent<engine::Button>()->onClick.AddListener([] { engine::Log::Info("RenderTest: decoy"); });
  // Looks the button up by the name given to MakeButton above. The result is used without a null
  // check, so a rename has to be made in both places.
  hud->transform()->Find("QuitButton")->gameObject()->GetComponent<engine::Button>()->onClick.AddListener([] {
    engine::Application::Quit();
  });

  Icon(h, "Swatch", "", kSwatchColor, {-150, -300}, {240, 140});
  GameObject* captionBack = Icon(h, "CaptionBack", "", kCaptionBackColor, {270, -300}, {460, 110});
  ui::Stretch(ui::MakeLabel(captionBack->transform(), "Caption", "FUEL RUN 2000", 56, kCaptionColor));

  // Minimap and speedometer.
  Icon(h, "MapDisc", "circle", {0.15f, 0.25f, 0.2f, 0.9f}, {800, 260}, {220, 220});
  Icon(h, "MapRing", "ring", {0.9f, 0.9f, 0.9f, 1}, {800, 260}, {220, 220});
  Icon(h, "MapArrow", "arrow", {1, 0.4f, 0.1f, 1}, {800, 260}, {60, 40})
      ->transform()
      ->localEulerAngles({0, 0, 90});
  Icon(h, "SpeedBack", "circle", {0.1f, 0.1f, 0.12f, 0.8f}, {800, 0}, {200, 200});
  // The dial is 180 across on a disc of 200, leaving a rim of 10. A fill of 0.7 sweeps 252 of the
  // 360 degrees.
  Filled(Icon(h, "SpeedFill", "circle", {0.95f, 0.55f, 0.1f, 1}, {800, 0}, {180, 180}),
         engine::Image::FillMethod::kRadial360, 0.7f);
  ui::Place(ui::MakeLabel(h, "Speed", "72", 56), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 0}, {160, 80});

  // Steering and pedals.
  GameObject* left = ui::MakeButton(h, "Left", "", {1, 1, 1, 0.7f}, {150, 110});
  left->GetComponent<engine::Image>()->sprite("arrow");
  // Mirrors the arrow with a negative x scale, so "Left" and "Right" share one sprite. The button
  // has no text that would be mirrored with it.
  ui::Place(left, {0.5f, 0.5f}, {0.5f, 0.5f}, {-860, -150}, {150, 110})
      ->gameObject()
      ->transform()
      ->localScale({-1, 1, 1});
  GameObject* right = ui::MakeButton(h, "Right", "", {1, 1, 1, 0.7f}, {150, 110});
  right->GetComponent<engine::Image>()->sprite("arrow");
  ui::Place(right, {0.5f, 0.5f}, {0.5f, 0.5f}, {-860, -330}, {150, 110});
  ui::Place(ui::MakeButton(h, "Brake", "BRAKE", {0.7f, 0.15f, 0.15f, 1}, {200, 120}, 36), {0.5f, 0.5f},
            {0.5f, 0.5f}, {620, -400}, {200, 120});
  GameObject* gas = ui::MakeButton(h, "Gas", "GAS", {0.15f, 0.6f, 0.2f, 1}, {160, 200}, 36);
  gas->GetComponent<engine::Image>()->sprite("pill");
  ui::Place(gas, {0.5f, 0.5f}, {0.5f, 0.5f}, {840, -380}, {160, 200});

  // A slider and a scrollbar with their parts.
  GameObject* sliderObject = Icon(h, "Volume", "rounded", {0.2f, 0.2f, 0.25f, 1}, {-150, 380}, {420, 36});
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  GameObject* fill = ui::MakePanel(sliderObject->transform(), "Fill", {0.3f, 0.7f, 1, 1}, {0, 0}, "rounded");
  GameObject* handle = ui::MakePanel(sliderObject->transform(), "Handle", Color::white(), {0, 0}, "circle");
  // The anchors stretch the handle over the track's height, so 8 is added to the track's 36. That
  // makes it 44 x 44, a round knob that stands out 4 above and below.
  ui::Place(handle, {0, 0}, {0, 1}, {0, 0}, {44, 8});
  // Starts with no width, at the track's left edge. The slider is given this rectangle below, so
  // its extent is the slider's business.
  ui::Place(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0});
  slider->fillRect(fill->GetComponent<engine::RectTransform>());
  slider->handleRect(handle->GetComponent<engine::RectTransform>());
  slider->value(0.65f);
  ui::Place(ui::MakeLabel(h, "VolumeLabel", "Volume", 30, Color::white(), {200, 50},
                          engine::TextAnchor::kMiddleRight),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {-480, 380}, {200, 50});
  GameObject* barObject = Icon(h, "List", "", {0.2f, 0.2f, 0.25f, 0.9f}, {935, -120}, {30, 360});
  auto* scrollbar = barObject->AddComponent<engine::Scrollbar>();
  scrollbar->direction(engine::SliderDirection::kBottomToTop);
  GameObject* thumb =
      ui::MakePanel(barObject->transform(), "Handle", {0.8f, 0.8f, 0.85f, 1}, {0, 0}, "rounded");
  // Stretched over the whole bar at first; the scrollbar takes the rectangle over as its handle.
  ui::Place(thumb, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  scrollbar->handleRect(thumb->GetComponent<engine::RectTransform>());
  scrollbar->size(0.3f);
  scrollbar->value(0.25f);

  // A locked button (dimmed) and a panel faded by a canvas group.
  GameObject* locked = ui::MakeButton(h, "Locked", "Locked", {0.16f, 0.45f, 0.85f, 1}, {240, 90}, 36);
  ui::Place(locked, {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 120}, {240, 90});
  // The colour is the same as the top bar's buttons, so the dimming comes from the button's state
  // and not from its colour.
  locked->GetComponent<engine::Button>()->interactable(false);
  GameObject* faded = Icon(h, "Faded", "rounded", {0.9f, 0.9f, 0.9f, 1}, {520, -120}, {240, 110});
  // The group sits on the panel, so it takes in the label added beneath it as well.
  faded->AddComponent<engine::CanvasGroup>()->alpha(0.5f);
  ui::Stretch(ui::MakeLabel(faded->transform(), "Text", "50%", 40, Color::black()));

  // A row of inventory slots.
  for (int i = 0; i < 10; ++i) {
    // Ten slots of 96 at steps of 120 run from x -700 to 380, with gaps of 24. Their counts rise
    // by three from 0 to 27, giving labels of one and two digits.
    GameObject* slot = Icon(h, "Slot" + std::to_string(i), "rounded", {0.12f, 0.14f, 0.2f, 0.9f},
                            {-700 + 120.0f * static_cast<float>(i), -470}, {96, 96});
    ui::Stretch(ui::MakeLabel(slot->transform(), "Count", std::to_string(i * 3), 32));
  }
}

// The object exists for its constructor, which links the scene's name to the function that builds
// it.
const engine::SceneRegistration kScene(kSceneName, [] {
  BuildWorld();
  BuildHud();
});

}  // namespace

}  // namespace app::render_test
