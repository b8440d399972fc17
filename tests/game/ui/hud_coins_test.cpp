// The HUD's coin burst: gained coins fly from the middle of the screen to the counter, with
// their sound, each time the "+10" comes up.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/run/UIManager.h"
#include "game/run/run_fixture.h"

namespace {

int CoinsShown(engine::GameObject* burst) {
  int n = 0;
  for (engine::Transform* c : burst->transform()->children())
    n += c->gameObject()->activeSelf();
  return n;
}

TEST(HudCoins, AGiftPackSendsItsCoinsToTheCounterAndTheNextOneReplaysThem) {
  runtest::RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  engine::GameObject* burst = engine::GameObject::FindIncludingInactive("Canvas/HUD/CoinsEffect");
  engine::GameObject* sound = engine::GameObject::FindIncludingInactive("Canvas/HUD/CoinsSound");
  ASSERT_TRUE(burst && sound);
  EXPECT_FALSE(burst->activeSelf());
  run.ui()->PickGiftPack();
  EXPECT_TRUE(burst->activeSelf());
  EXPECT_TRUE(sound->activeSelf()) << "heard while the coins leave";
  run.Seconds(0.8);
  EXPECT_EQ(CoinsShown(burst), 0) << "every coin reached the counter";
  EXPECT_FALSE(sound->activeSelf());
  run.Seconds(0.3);  // the "+10" hides a second after it came up
  run.ui()->PickGiftPack();
  EXPECT_EQ(CoinsShown(burst), 10) << "the burst starts over from the centre";
  run.Seconds(2);
  EXPECT_FALSE(burst->activeSelf());
}

}  // namespace
