// The consent service's form in the window: the seven purposes personalised ads need, each
// with its own switch, and "Accept all", "Reject all" and "Save choices". It lives for the
// whole run on a canvas of its own, above the game and below full-screen ads, and shows
// while the service shows a form that a person answers (headless runs answer it from the
// settings). Object paths: "ConsentFormCanvas/ConsentForm/Box/AcceptAll", ".../RejectAll",
// ".../Save", ".../Purpose1/Toggle".
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"
#include "sdk/consent/UserMessagingPlatform.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
namespace ump = sdk::ump;

struct PurposeText {
  int purpose;
  const char* text;
};
// The TCF purposes, as the consent platform names them.
constexpr PurposeText kPurposeTexts[] = {
    {1, "Store and/or access information on a device"},
    {2, "Use limited data to select advertising"},
    {3, "Create profiles for personalised advertising"},
    {4, "Use profiles to select personalised advertising"},
    {7, "Measure advertising performance"},
    {9, "Understand audiences through statistics"},
    {10, "Develop and improve services"},
};

const Color kOn{0.18f, 0.68f, 0.36f, 1};
const Color kOff{0.42f, 0.44f, 0.5f, 1};

// Shows the form while the service does, and keeps the switches in step with its toggles.
class ConsentFormView : public engine::Component {
 public:
  engine::Handle<GameObject> form;
  std::vector<engine::Handle<GameObject>> toggles;

 protected:
  void Update() override {
    bool showing = ump::ConsentForm::Showing();
    if (form && form->activeSelf() != showing) form->SetActive(showing);
    if (!showing) return;
    std::vector<bool> state = ump::ConsentForm::Toggles();
    for (size_t i = 0; i < toggles.size() && i < state.size(); ++i) {
      GameObject* t = toggles[i].get();
      if (!t) continue;
      t->GetComponent<engine::Image>()->color(state[i] ? kOn : kOff);
      if (engine::Transform* label = t->transform()->Find("Text"))
        label->gameObject()->GetComponent<engine::Text>()->text(state[i] ? "On" : "Off");
    }
  }
};

using ui::OnClick;

}  // namespace

GameObject* MakeConsentForm() {
  GameObject* canvas = ui::MakeCanvas("ConsentFormCanvas", kConsentFormCanvasOrder);
  engine::DontDestroyOnLoad(canvas);
  auto* view = canvas->AddComponent<ConsentFormView>();
  GameObject* form = ui::MakePanel(canvas->transform(), "ConsentForm", {0.02f, 0.03f, 0.06f, 0.85f});
  ui::Stretch(form);
  GameObject* box = ui::MakePanel(form->transform(), "Box", {0.96f, 0.97f, 0.99f, 1}, {1400, 980}, "rounded");
  const Color ink{0.12f, 0.14f, 0.2f, 1};
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Your privacy choices", 56, ink, {1300, 80}), {0.5f, 1},
            {0.5f, 1}, {0, -70}, {1300, 80});
  ui::Place(ui::MakeLabel(
                box->transform(), "Message",
                "We and our partners use your data for ads and to improve the game. Choose what you allow.",
                30, {0.3f, 0.33f, 0.4f, 1}, {1300, 60}),
            {0.5f, 1}, {0.5f, 1}, {0, -140}, {1300, 60});
  for (size_t i = 0; i < std::size(kPurposeTexts); ++i) {
    const PurposeText& p = kPurposeTexts[i];
    GameObject* row = ui::MakePanel(box->transform(), "Purpose" + std::to_string(p.purpose),
                                    {0.9f, 0.92f, 0.96f, 1}, {1300, 82});
    ui::Place(row, {0.5f, 1}, {0.5f, 1}, {0, -225.f - 92.f * static_cast<float>(i)}, {1300, 82});
    ui::Place(ui::MakeLabel(row->transform(), "Text", std::to_string(p.purpose) + ". " + p.text, 32, ink,
                            {1050, 82}, engine::TextAnchor::kMiddleLeft),
              {0, 0.5f}, {0, 0.5f}, {30, 0}, {1050, 82}, {0, 0.5f});
    GameObject* toggle = ui::MakeButton(row->transform(), "Toggle", "Off", kOff, {160, 64}, 32);
    ui::Place(toggle, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {160, 64}, {1, 0.5f});
    int purpose = p.purpose;
    OnClick(toggle, [purpose] { ump::ConsentForm::Toggle(purpose); });
    view->toggles.push_back(toggle);
  }
  struct Action {
    const char* name;
    const char* label;
    Color color;
    float x;
    void (*fn)();
  };
  const Action actions[] = {
      {"RejectAll", "Reject all", {0.55f, 0.2f, 0.22f, 1}, -440, &ump::ConsentForm::RejectAll},
      {"Save", "Save choices", {0.3f, 0.33f, 0.4f, 1}, 0, &ump::ConsentForm::SaveChoices},
      {"AcceptAll", "Accept all", {0.13f, 0.55f, 0.95f, 1}, 440, &ump::ConsentForm::AcceptAll}};
  for (const Action& a : actions) {
    GameObject* b = ui::MakeButton(box->transform(), a.name, a.label, a.color, {380, 100}, 40);
    ui::Place(b, {0.5f, 0}, {0.5f, 0}, {a.x, 80}, {380, 100});
    OnClick(b, a.fn);
  }
  view->form = form;
  form->SetActive(false);
  return canvas;
}

}  // namespace scenes
