// A canvas to hang elements on, and the engine's clock at 60 frames a second.
#pragma once

#include <string>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "scenes/ui_kit.h"
#include "support/engine_fixture.h"

namespace uitest {

class UiTest : public testsupport::EngineTest {
 protected:
  UiTest() { canvas_ = scenes::ui::MakeCanvas("Canvas"); }
  // An inactive element with an image, so its components wake when the test switches it on.
  engine::GameObject* Element(const std::string& name = "Element") {
    engine::GameObject* go =
        scenes::ui::MakePanel(canvas_->transform(), name, engine::Color::white(), {100, 100});
    go->SetActive(false);
    return go;
  }
  static engine::Vector2 Pos(engine::GameObject* go) {
    return go->GetComponent<engine::RectTransform>()->anchoredPosition();
  }
  int Warnings(const std::string& containing) const {
    int n = 0;
    for (auto& r : engine_.trace().Select("log"))
      if (r["text"].asString().find(containing) != std::string::npos) ++n;
    return n;
  }
  engine::GameObject* canvas_;
};

}  // namespace uitest
