/*
 * Runs a star panel whose state lives in the scene objects and in one stored flag. OpenRateUs
 * shows the panel only while the flag is 0, Rate repaints the stars and swaps the Submit and
 * Thanks buttons, and Submit sets the flag that keeps the panel from opening again.
 */
#include "game/analytics/RateUs.h"

#include "engine/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"

namespace game {

engine::Handle<RateUs> RateUs::instance;

void RateUs::Awake() {
  instance = this;
}

void RateUs::OnDestroy() {
  // Awake lets the newest panel take the slot, so an older one destroyed later must leave it
  // alone.
  if (instance.get() == this) instance = nullptr;
}

namespace {
// The main menu reads the same key through the persistent state, so both go through it.
int StoredRateUs() {
  if (DataManager::Instance) return DataManager::Instance->RateUsGetSet();
  return engine::PlayerPrefs::GetInt("RateUs", 0);
}
void StoreRateUs(int value) {
  if (DataManager::Instance) {
    DataManager::Instance->RateUsGetSet(value);
    return;
  }
  engine::PlayerPrefs::SetInt("RateUs", value);
  engine::PlayerPrefs::Save();
}
}  // namespace

void RateUs::OpenRateUs() {
  if (StoredRateUs() == 0 && MainPanel) MainPanel->SetActive(true);
}

void RateUs::Rate(int value) {
  // A rating of 4 fills indexes 0 to 3 and empties index 4. An unset slot is skipped but still
  // uses up its index.
  for (size_t i = 0; i < Stars.size(); ++i) {
    if (!Stars[i]) continue;
    if (auto* image = Stars[i]->gameObject()->GetComponent<engine::Image>())
      image->color(static_cast<int>(i) < value ? FilledStar : star);
  }
  bool submit = value > 3;
  if (SubmitButton) SubmitButton->SetActive(submit);
  if (ThanksButton) ThanksButton->SetActive(!submit);
  PlayClickSound();
}

void RateUs::Thanks() {
  PlayClickSound();
  Close();
}

void RateUs::Close() {
  PlayClickSound();
  if (MainPanel) MainPanel->SetActive(false);
}

void RateUs::Submit() {
  PlayClickSound();
  Close();
  engine::Application::OpenURL("https://play.google.com/store/apps/details?id=" +
                               engine::Application::identifier());
  // Stored once the page has been requested, whether or not a rating follows there.
  StoreRateUs(1);
}

}  // namespace game
