/*
 * Checks where a minimap puts its markers and which of them it shows. World offsets from the
 * player are scaled to the disc and turned by the player's heading, and the results are read back
 * after a frame has run. Markers beyond the radius either stick to the rim or disappear, depending
 * on a switch.
 */
#include "kit/minimap/Minimap.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "support/engine_fixture.h"

using kit::Minimap;

namespace {

class MinimapTest : public testsupport::EngineTest {
 protected:
  MinimapTest() {
    player_ = engine::GameObject::Create("Player");
    markers_ = engine::GameObject::Create("MapMarkers");
    near_ = engine::GameObject::Create("Near", markers_->transform());
    near_->transform()->position({0, 0, 50});  // 50 m ahead
    far_ = engine::GameObject::Create("Far", markers_->transform());
    far_->transform()->position({300, 0, 0});  // 300 m to the right
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* disc = engine::GameObject::Create("MiniMap", canvas->transform());
    // A 300-unit disc has a 150-unit radius, so with the 100 m map radius set below each metre is
    // 1.5 units: 50 m ahead lands at y = 75.
    disc->AddComponent<engine::RectTransform>()->sizeDelta({300, 300});
    map_ = disc->AddComponent<Minimap>();
    map_->target = player_;
    map_->markerRoot = markers_;
    map_->radius = 100;
  }
  engine::GameObject *player_, *markers_, *near_, *far_;
  Minimap* map_;
};

TEST_F(MinimapTest, FarMarkersSitOnTheRimUnlessTheSwitchHidesThem) {
  Frames(2);
  EXPECT_TRUE(map_->IsMarkerShown(near_));
  EXPECT_TRUE(map_->IsMarkerShown(far_));
  EXPECT_NEAR(map_->MarkerPosition(near_).y, 75, 1e-3);  // 50 of 100 m on a 150-unit radius
  EXPECT_NEAR(map_->MarkerPosition(far_).x, 150, 1e-3);  // clamped to the rim
  map_->SetHideMarkersOutsideRadius(true);
  Frames(1);
  EXPECT_TRUE(map_->IsMarkerShown(near_));
  EXPECT_FALSE(map_->IsMarkerShown(far_));
  // 60 m is inside the radius, so the marker returns while the switch is still on.
  far_->transform()->position({60, 0, 0});
  Frames(1);
  EXPECT_TRUE(map_->IsMarkerShown(far_));
}

TEST_F(MinimapTest, TheMapTurnsWithThePlayer) {
  player_->transform()->eulerAngles({0, 90, 0});  // facing +x
  far_->transform()->position({50, 0, 0});
  Frames(1);
  EXPECT_NEAR(map_->MarkerPosition(far_).y, 75, 1e-3);    // straight ahead
  EXPECT_NEAR(map_->MarkerPosition(near_).x, -75, 1e-3);  // +z is now on the left
}

}  // namespace
