// The animators where the screens put them: the garage's spec bars and tanker preview, and
// the main menu's coin burst.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/menus/menu_fixture.h"

namespace {

using menutest::kTankerUI;
using menutest::kTruckUI;

class Screens : public menutest::MenuFixture {
 protected:
  float Fill(int bar) {
    std::string path = std::string(kTruckUI) + "/Specs/Bar" + std::to_string(bar) + "/Fill";
    return Find(path)->GetComponent<engine::Image>()->fillAmount();
  }
};

// Each showing of the truck panel fills its bars from empty to the shown truck's values,
// whichever truck was shown before.
TEST_F(Screens, TheGaragesSpecBarsFillFromEmptyEachTimeTheyAreShown) {
  Launch();
  OpenGarage();
  Click(std::string(kTruckUI) + "/Right");
  Seconds(2);
  Click("Canvas/GaragePanel/Back");
  Seconds(0.5);
  Click("Canvas/MainMenuPanel/Play");
  Seconds(0.02);
  float shown = Vs()->specCarValueArray[static_cast<size_t>(Vs()->activeObjectIdx)][0];
  ASSERT_GT(shown, 0);
  EXPECT_LT(Fill(1), shown * 0.5f) << "emptied and filling again";
  Seconds(2);
  EXPECT_FLOAT_EQ(Fill(1), shown) << "to the shown truck's value";
}

TEST_F(Screens, TheTankerPreviewShowsOnlyTheChosenTanker) {
  Launch();
  OpenGarage();
  Click(std::string(kTruckUI) + "/Select");
  Click(std::string(kTankerUI) + "/Tankers/Tanker3");
  int shown = 0;
  for (auto& model : Vs()->TankerList)
    shown += model->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Vs()->TankerList[2]->activeSelf());
  for (auto& truck : Vs()->playerList)
    EXPECT_FALSE(truck->activeSelf());
}

TEST_F(Screens, TheMenusCoinBurstFliesEveryCoinToTheBalanceAndHides) {
  Launch();
  Vs()->DailyRewardCollect();
  EXPECT_TRUE(Active("Canvas/CoinsEffect"));
  Seconds(1.1);
  for (engine::Transform* coin : Find("Canvas/CoinsEffect")->transform()->children())
    EXPECT_FALSE(coin->gameObject()->activeSelf());
  Seconds(1);
  EXPECT_FALSE(Active("Canvas/CoinsEffect"));
}

}  // namespace
