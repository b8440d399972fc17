// The menus without a pointer: the pad's D-pad (or the menu keys) moves a focus over the
// buttons a click would land on, A (Return) presses the focused one, B is the back key.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/ui/selectable.h"
#include "menu_fixture.h"

namespace menutest {
namespace {

class MenuNavigation : public MenuFixture {
 protected:
  std::string Focused() {
    engine::Selectable* s = engine::UiNavigation::focused();
    return s ? engine::ObjectPath(s->gameObject()) : "";
  }
};

TEST_F(MenuNavigation, TheDpadAndAGoFromTheMenuToTheGarageAndBComesBack) {
  Launch();
  Open(false);
  ASSERT_TRUE(Active("Canvas/MainMenuPanel"));
  struct Step {
    const char* line;
    const char* focus;
  };
  const Step steps[] = {
      {"pad dpdown", "Canvas/MainMenuPanel/Play"},  // the first press shows the focus on the main button
      {"pad dpdown", "Canvas/MainMenuPanel/FreeCoins"},
      {"pad dpdown", "Canvas/MainMenuPanel/DailyReward"},
      {"pad dpdown", "Canvas/MainMenuPanel/Settings"},
      {"pad dpright", "Canvas/MainMenuPanel/RateUs"},
      {"pad dpup", "Canvas/MainMenuPanel/DailyReward"},
      {"key up", "Canvas/MainMenuPanel/FreeCoins"},  // the keyboard's menu keys move it too
      {"pad dpup", "Canvas/MainMenuPanel/Play"},
  };
  for (const Step& s : steps) {
    Exec(s.line);
    EXPECT_EQ(Focused(), s.focus) << s.line;
  }
  Exec("pad a");
  Seconds(0.5);
  EXPECT_TRUE(Active("Canvas/GaragePanel"));
  Exec("pad b");
  Seconds(0.5);
  EXPECT_TRUE(Active("Canvas/MainMenuPanel")) << "B is the back key";
  // A touch takes the focus away; the next move brings it back first.
  Exec("touch 10 10");
  EXPECT_EQ(Focused(), "");
}

}  // namespace
}  // namespace menutest
