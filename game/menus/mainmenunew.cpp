/*
 * Drives the main menu panel. Start resets time, sound and cursor, seeds the first-run prefs and
 * opens the privacy panel while acceptance is pending. Update keeps isExit in step with the exit
 * dialog and refreshes the coin label, while the button handlers play a click and then switch a
 * panel, open an address or begin a load. The balance comes from DataManager while it exists and
 * from PlayerPrefs otherwise.
 */
#include "game/menus/mainmenunew.h"

#include <string>

#include "engine/application.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "game/state/SoundManager.h"

namespace game {

using engine::PlayerPrefs;

engine::Handle<mainmenunew> mainmenunew::instance;

namespace {
int StoredBalance() {
  // The cached balance is the truth while the persistent state lives; it writes through.
  if (DataManager* data = DataManager::Instance.get()) return data->TotalEarningGetSet();
  return PlayerPrefs::GetInt("TotalEarning", 0);
}

void OpenSetting(const char* key) {
  std::string url = engine::Engine::Current()->settings().GetString(key);
  if (url.empty()) {
    engine::Log::Warning(std::string("The setting ") + key + " is empty; nothing to open");
    return;
  }
  engine::Application::OpenURL(url);
}
}  // namespace

void mainmenunew::Start() {
  instance = this;
  engine::Time::timeScale(1);
  engine::AudioListener::pause(false);
  engine::Cursor::visible(true);
  engine::Cursor::locked(false);
  if (totalEarningText) totalEarningText->text(std::to_string(StoredBalance()));
  // A missing key marks a first run. The stored 0 opens the panel below, and since the key then
  // exists, a later visit neither resets an acceptance nor skips a pending one.
  if (!PlayerPrefs::HasKey("Privacy")) {
    PlayerPrefs::SetInt("Privacy", 0);
    PlayerPrefs::SetInt("GamePlayHandPref", 0);
    PlayerPrefs::SetInt("PrivacyHandPref", 0);
  }
  // LevelStar0 stands in for the whole set: if it is there, none of the keys is touched, so saved
  // records survive. The seeded -1 is what levelstars reads as no stars.
  if (!PlayerPrefs::HasKey("LevelStar0"))
    for (int i = 0; i < 90; ++i)
      PlayerPrefs::SetInt("LevelStar" + std::to_string(i), -1);
  PlayerPrefs::Save();
  // Until the player has accepted the privacy policy, the menu opens on it.
  if (privacyPanel && PlayerPrefs::GetInt("Privacy", 1) == 0) privacyPanel->SetActive(true);
}

void mainmenunew::OnDestroy() {
  // Start replaces instance without asking, so a menu destroyed later must not clear a newer one's
  // entry.
  if (instance.get() == this) instance = nullptr;
}

void mainmenunew::Update() {
  // The dialog also opens and closes from the menu's own Exit, Yes and No buttons; the back
  // key follows what the player sees rather than its last own toggle.
  if (exitdlg) isExit = exitdlg->activeSelf();
  if (engine::Input::GetActionDown(engine::InputAction::kBack)) {
    PlayClickSound();
    if (!isExit) {
      if (exitdlg) exitdlg->SetActive(true);
      isExit = true;
    } else {
      if (exitdlg) exitdlg->SetActive(false);
      isExit = false;
    }
  }
  if (totalEarningText) totalEarningText->text(std::to_string(StoredBalance()));
}

void mainmenunew::ExitFun() {
  PlayClickSound();
  if (exitdlg) exitdlg->SetActive(true);
  isExit = true;
}

void mainmenunew::Yes() {
  PlayClickSound();
  engine::Application::Quit();
}

void mainmenunew::No() {
  PlayClickSound();
  if (exitdlg) exitdlg->SetActive(false);
  isExit = false;
}

void mainmenunew::PrivacyActiveBtn() {
  PlayClickSound();
  if (privacyPanel) privacyPanel->SetActive(true);
}

void mainmenunew::PrivacySave() {
  PlayClickSound();
  // Start tests this value, so once it is saved the menu no longer opens on the privacy panel.
  PlayerPrefs::SetInt("Privacy", 1);
  PlayerPrefs::Save();
  if (privacyPanel) privacyPanel->SetActive(false);
}

void mainmenunew::PrivacyLink() {
  PlayClickSound();
  OpenSetting("PrivacyPolicyUrl");
}

void mainmenunew::settingBtn() {
  PlayClickSound();
  if (settingPanel) settingPanel->SetActive(true);
}

void mainmenunew::RateUs() {
  PlayClickSound();
  auto& settings = engine::Engine::Current()->settings();
  // A nonzero stored value goes straight to the store page, built by appending the application
  // identifier to the link setting; with 0 or no value the rating panel opens instead.
  if (PlayerPrefs::GetInt("RateUs", 0) != 0)
    engine::Application::OpenURL(settings.GetString("StoreAppLink", "market://details?id=") +
                                 engine::Application::identifier());
  else if (rateUsBG)
    rateUsBG->SetActive(true);
}

void mainmenunew::MoreGames() {
  PlayClickSound();
  OpenSetting("MoreGamesUrl");
}

void mainmenunew::Play() {
  PlayNextClickSound();
  if (loading) loading->SetActive(true);
  if (LoadingSimple* loader = LoadingSimple::instance.get()) loader->LoadLevel("Vehicle Selection");
}

void mainmenunew::WatchVideo() {
  PlayClickSound();
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable) return;
  if (DataManager* data = DataManager::Instance.get())
    data->RewardStringGetSet("Single");
  else
    PlayerPrefs::SetString("R", "Single");
}

}  // namespace game
