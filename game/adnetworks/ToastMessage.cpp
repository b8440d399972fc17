/*
 * Shows a short notice by copying a template object, writing the message into its label and
 * scheduling the copy's destruction. The ShowMessage overloads trace the toast first and build it
 * afterwards through MakeCopy, so the record exists even when the template is missing and nothing
 * appears. No state is kept between calls, so notices shown close together are separate copies,
 * each with its own lifetime.
 */
#include "game/adnetworks/ToastMessage.h"

#include "engine/engine.h"
#include "engine/trace.h"
#include "engine/ui/graphic.h"
#include "game/ui/OverlayCanvas.h"

namespace game {

namespace {
constexpr const char* kTemplate = "ToastMessagePrefab";

void Record(const std::string& message, float seconds) {
  engine::Engine::Current()->trace().Record("toast", {{"text", message}, {"seconds", seconds}});
}
}  // namespace

float ToastMessage::Seconds(Time time) {
  switch (time) {
    case Time::twoSecond:
      return 2;
    case Time::oneSecond:
      return 1;
    // threeSecond has no case of its own: it and a value outside the enum both last 3 seconds.
    default:
      return 3;
  }
}

void ToastMessage::SetPosition(engine::RectTransform* rectangle, Position position) {
  if (!rectangle) return;
  if (position == Position::top) {
    rectangle->SetAnchors({0.5f, 1}, {0.5f, 1});
    rectangle->anchoredPosition({0.5f, -100});
  } else {
    rectangle->SetAnchors({0.5f, 0}, {0.5f, 0});
    rectangle->anchoredPosition({0.5f, 100});
  }
}

void ToastMessage::RemoveClone(engine::GameObject* copy, Time time) {
  RemoveClone(copy, Seconds(time));
}
void ToastMessage::RemoveClone(engine::GameObject* copy, float seconds) {
  engine::Destroy(copy, seconds);
}

engine::GameObject* ToastMessage::MakeCopy(const std::string& message, Position position) {
  // Without a live overlay canvas the copy is still made, with a null parent.
  engine::Transform* parent = OverlayCanvas::Instance ? OverlayCanvas::Instance->transform() : nullptr;
  engine::GameObject* copy = engine::Instantiate(kTemplate, parent);
  if (!copy) return nullptr;
  // The template's layout: its first child is the panel, whose first child holds the label.
  engine::Transform* panel = copy->transform()->childCount() > 0 ? copy->transform()->GetChild(0) : nullptr;
  engine::Transform* holder = panel && panel->childCount() > 0 ? panel->GetChild(0) : nullptr;
  engine::Transform* label = holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  // A level is looked up only when the one above it exists, so a template with fewer children
  // still gives a timed copy, only without its text.
  if (auto* text = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr) text->text(message);
  if (panel) SetPosition(panel->gameObject()->GetComponent<engine::RectTransform>(), position);
  return copy;
}

void ToastMessage::ShowMessage(const std::string& message) {
  ShowMessage(message, 1.0f);
}

void ToastMessage::ShowMessage(const std::string& message, float seconds) {
  Record(message, seconds);
  if (engine::GameObject* copy = MakeCopy(message, Position::bottom)) RemoveClone(copy, seconds);
}

void ToastMessage::ShowMessage(const std::string& message, Position position, Time time) {
  Record(message, Seconds(time));
  if (engine::GameObject* copy = MakeCopy(message, position)) RemoveClone(copy, time);
}

}  // namespace game
