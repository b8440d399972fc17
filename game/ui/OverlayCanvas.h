// The canvas of the long-lived objects: it draws and hit-tests above every scene's canvas
// and holds toasts, ad overlays and the no-internet panel.
#pragma once

#include "engine/object.h"

namespace game {

class OverlayCanvas : public engine::Component {
 public:
  static constexpr int kSortingOrder = 1000;
  static engine::Handle<OverlayCanvas> Instance;

 protected:
  void Awake() override {
    if (!Instance) Instance = this;
  }
  void OnDestroy() override {
    if (Instance.get() == this) Instance = nullptr;
  }
};

}  // namespace game
