// The two rating panels: the prompt the hub opens after some levels (its controller lives for
// the whole run, on the overlay), and the main menu's five-star panel ("rateUsBG").
#include <string>

#include "game/analytics/RateUs.h"
#include "game/analytics/RateUsController.h"
#include "scenes/animations.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using ui::Bind;
using ui::OnClick;

using engine::Color;
using engine::GameObject;

constexpr Color kGold{1, 0.82f, 0.25f, 1};

// Makes star i of a row of five, counting from 0 while the object names count from 1. The
// positions run from -300 to 300 in steps of 150, which leaves 20 between stars 130 wide. The
// handler is left to the caller.
GameObject* StarButton(engine::Transform* parent, int i, Color color) {
  GameObject* b = ui::MakeButton(parent, "Star" + std::to_string(i + 1), "", color, {130, 130});
  ui::Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300.f + 150.f * i, 10}, {130, 130});
  b->GetComponent<engine::Image>()->sprite("star");
  return b;
}

}  // namespace

// Builds the prompt in which one tap on a star is the whole answer: it goes straight to the
// controller, with no submit step.
GameObject* MakeRatingPrompt(engine::Transform* overlay) {
  GameObject* controllerObject = GameObject::Create("RateUsController", overlay);
  ui::Stretch(controllerObject);
  auto* controller = controllerObject->AddComponent<game::RateUsController>();
  engine::Handle<game::RateUsController> c = controller;
  // The prompt is the controller's first child.
  GameObject* panel = ui::MakePanel(controllerObject->transform(), "RateUsPrompt", {0, 0, 0, 0.7f});
  ui::Stretch(panel);
  GameObject* box =
      ui::MakePanel(panel->transform(), "Box", {0.14f, 0.17f, 0.26f, 1}, {1000, 560}, "rounded");
  SlideIn(box, {0, -900}, 0.4f);
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Enjoying Fuel Run?", 64, kGold, {900, 100}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 190}, {900, 100});
  ui::Place(ui::MakeLabel(box->transform(), "Message", "Tap a star to rate the game", 36,
                          {0.85f, 0.88f, 0.95f, 1}, {900, 60}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 115}, {900, 60});
  for (int i = 0; i < 5; ++i) {
    GameObject* star = StarButton(box->transform(), i, kGold);
    // Copied into the handler, so each star keeps its own rating from 1 to 5 after the loop has
    // moved on.
    int n = i + 1;
    OnClick(star, [c, n] {
      if (c) c->RateUsStarNumberWise(n);
    });
  }
  GameObject* later =
      ui::MakeButton(box->transform(), "LaterBtn", "Later", {0.3f, 0.33f, 0.4f, 1}, {280, 100});
  ui::Place(later, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -190}, {280, 100});
  OnClick(later, [c] {
    if (c) c->CloseRateUs();
  });
  // Only the panel is hidden. The controller's object stays active, so the component on it can
  // keep running and open the prompt later.
  panel->SetActive(false);
  return controllerObject;
}

// Builds the panel where choosing and sending are separate: a star tap reports its number through
// Rate, and Submit is a button of its own. The component sits on the holder, outside the part that
// gets hidden.
GameObject* MakeRateUsPanel(engine::Transform* canvas) {
  GameObject* holder = GameObject::Create("RateUs", canvas);
  ui::Stretch(holder);
  auto* rate = holder->AddComponent<game::RateUs>();
  engine::Handle<game::RateUs> r = rate;
  GameObject* panel = ui::MakePanel(holder->transform(), "rateUsBG", {0, 0, 0, 0.7f});
  ui::Stretch(panel);
  GameObject* box =
      ui::MakePanel(panel->transform(), "Box", {0.14f, 0.17f, 0.26f, 1}, {1000, 560}, "rounded");
  SlideIn(box, {0, -900}, 0.4f);
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Rate Fuel Run", 64, kGold, {900, 100}), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 190}, {900, 100});
  for (int i = 0; i < 5; ++i) {
    // The starting colour is read from the component, so the stars begin in the colour it holds
    // for them. They are pushed in order, which puts the star for rating n at Stars[n - 1].
    GameObject* star = StarButton(box->transform(), i, rate->star);
    rate->Stars.push_back(star->GetComponent<engine::Button>());
    int n = i + 1;
    OnClick(star, [r, n] {
      if (r) r->Rate(n);
    });
  }
  GameObject* thanks =
      ui::MakeButton(box->transform(), "ThanksButton", "Thanks", {0.3f, 0.33f, 0.4f, 1}, {300, 100});
  ui::Place(thanks, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -180}, {300, 100});
  OnClick(thanks, [r] {
    if (r) r->Thanks();
  });
  GameObject* submit =
      ui::MakeButton(box->transform(), "SubmitButton", "Submit", {0.2f, 0.62f, 0.3f, 1}, {300, 100});
  // Submit takes exactly the same place as Thanks, so only one of the two should be active at a
  // time. The panel starts with Thanks showing and Submit hidden.
  ui::Place(submit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -180}, {300, 100});
  OnClick(submit, [r] {
    if (r) r->Submit();
  });
  submit->SetActive(false);
  GameObject* close = ui::MakeButton(box->transform(), "CloseBtn", "X", {0.6f, 0.2f, 0.2f, 1}, {90, 90});
  ui::Place(close, {1, 1}, {1, 1}, {-50, -50}, {90, 90});
  OnClick(close, [r] {
    if (r) r->Close();
  });
  // The component needs both buttons to swap them and the panel to open and close it.
  rate->ThanksButton = thanks;
  rate->SubmitButton = submit;
  rate->MainPanel = panel;
  panel->SetActive(false);
  return holder;
}

}  // namespace scenes
