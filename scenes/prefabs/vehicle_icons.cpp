// Vehicle pictures for the UI (side views drawn in shapes, in the vehicles' own colours) and
// the try-a-truck roll panel that the results screen and the gameplay HUD share.
#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "game/content/Vehicles.h"
#include "game/results/RandomTryTruckScript.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Goes through MakeDecor so that no part of a picture is a raycast target; positions are offsets
// from the parent's centre, with y upwards.
GameObject* Shape(engine::Transform* parent, const std::string& name, Color c, Vector2 pos, Vector2 size,
                  const char* sprite = "") {
  return ui::MakeDecor(parent, name, c, pos, size, sprite);
}

// Scales the three colour channels and leaves alpha alone: the stock truck paint {0.85, 0.2, 0.15,
// 1} becomes {0.595, 0.14, 0.105, 1}.
Color Darker(Color c) {
  return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
}

}  // namespace

// Each part is laid out as a fraction of `size`, so the drawing scales with it. The index picks
// only the colours; the shapes are the same for every truck or every tanker.
GameObject* MakeVehicleIcon(engine::Transform* parent, const std::string& name, int index, bool tanker,
                            Vector2 size) {
  const game::content::VehiclesFile& v = game::content::Vehicles();
  GameObject* icon = GameObject::Create(name, parent);
  ui::Place(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  float w = size.x, h = size.y;
  if (tanker) {
    Color paint{0.8f, 0.82f, 0.85f, 1}, stripe{0.8f, 0.15f, 0.1f, 1};
    // An index outside the list, negative included, keeps the stock colours above, so a picture
    // still comes back.
    if (index >= 0 && index < static_cast<int>(v.tankers.size())) {
      paint = v.tankers[static_cast<size_t>(index)].look.paint;
      stripe = v.tankers[static_cast<size_t>(index)].look.stripe;
    }
    Shape(icon->transform(), "Barrel", paint, {0, h * 0.08f}, {w * 0.9f, h * 0.5f}, "pill");
    Shape(icon->transform(), "Stripe", stripe, {0, h * 0.08f}, {w * 0.86f, h * 0.07f});
  } else {
    Color paint{0.85f, 0.2f, 0.15f, 1}, trim{0.9f, 0.9f, 0.9f, 1};
    if (index >= 0 && index < static_cast<int>(v.trucks.size())) {
      paint = v.trucks[static_cast<size_t>(index)].look.paint;
      trim = v.trucks[static_cast<size_t>(index)].look.trim;
    }
    Shape(icon->transform(), "Chassis", {0.2f, 0.21f, 0.24f, 1}, {0, -h * 0.1f}, {w * 0.9f, h * 0.14f});
    // The truck faces right. At 640x320 the cab spans x 76.8 to 281.6 and the bed -275.2 to 44.8,
    // which leaves a gap of 32 between them.
    Shape(icon->transform(), "Cab", paint, {w * 0.28f, h * 0.12f}, {w * 0.32f, h * 0.45f}, "rounded");
    Shape(icon->transform(), "Window", {0.6f, 0.8f, 0.95f, 1}, {w * 0.33f, h * 0.2f}, {w * 0.14f, h * 0.15f});
    Shape(icon->transform(), "Bed", Darker(paint), {-w * 0.18f, h * 0.02f}, {w * 0.5f, h * 0.22f});
    // Centred on the bed's top edge: 0.02h + 0.22h / 2 = 0.13h.
    Shape(icon->transform(), "Trim", trim, {-w * 0.18f, h * 0.13f}, {w * 0.5f, h * 0.03f});
  }
  // Both wheel dimensions come from the height, which keeps the wheels round in an icon of any
  // proportions.
  for (float x : {-0.3f, 0.0f, 0.3f})
    Shape(icon->transform(), "Wheel", {0.05f, 0.05f, 0.06f, 1}, {w * x, -h * 0.25f}, {h * 0.24f, h * 0.24f},
          "circle");
  return icon;
}

// The panel comes back hidden with its script fully wired, so the caller only has to activate it.
GameObject* MakeTryTruckPanel(engine::Transform* parent, const std::string& name) {
  const game::content::VehiclesFile& v = game::content::Vehicles();
  GameObject* panel = ui::MakePanel(parent, name, {0, 0, 0, 0.8f});
  ui::Stretch(panel);
  GameObject* box =
      ui::MakePanel(panel->transform(), "Box", {0.16f, 0.14f, 0.26f, 1}, {1200, 760}, "rounded");
  ui::Place(ui::MakeLabel(box->transform(), "Title", "TRY A TRUCK", 70, {1, 0.82f, 0.25f, 1}, {1100, 110}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {1100, 110});
  auto* roll = panel->AddComponent<game::RandomTryTruckScript>();
  // Ten entries are made however many trucks the content holds. They share one spot and start
  // hidden, so only one should be active at a time. A k past the end of the list gets the label
  // "Truck 10" style and the stock colours.
  for (int k = 0; k < 10; ++k) {
    GameObject* entry = GameObject::Create("Truck" + std::to_string(k + 1), box->transform());
    ui::Place(entry, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {700, 360});
    MakeVehicleIcon(entry->transform(), "Icon", k, false, {640, 320});
    std::string label = k < static_cast<int>(v.trucks.size()) ? v.trucks[static_cast<size_t>(k)].name
                                                              : "Truck " + std::to_string(k + 1);
    ui::Place(ui::MakeLabel(entry->transform(), "Name", label, 48), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -190},
              {600, 70});
    entry->SetActive(false);
    // Added in truck order, so an entry's place in this list follows its k.
    roll->PlaneRend.push_back(entry);
  }
  GameObject* drive =
      ui::MakeButton(box->transform(), "DriveBtn", "DRIVE IT", {0.2f, 0.62f, 0.3f, 1}, {400, 110}, 48);
  ui::Place(drive, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 110});
  drive->GetComponent<engine::Image>()->sprite("pill");
  drive->SetActive(false);
  roll->driveBtn = drive;
  roll->randomButton = GameObject::Create("RandomButton", box->transform());
  auto* rolling = panel->AddComponent<engine::AudioSource>();
  rolling->clip("AnimationMoveSound");
  rolling->loop(true);
  // The clip loops, so it isn't set to start by itself; playing and stopping it is left to the
  // holder of AudioS.
  rolling->playOnAwake(false);
  roll->AudioS = rolling;
  ui::Bind(drive, roll, &game::RandomTryTruckScript::DriveBtn);
  panel->SetActive(false);
  return panel;
}

}  // namespace scenes
