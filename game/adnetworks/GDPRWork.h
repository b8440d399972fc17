// Runs the consent service once per start of its object: refreshes the consent information,
// loads the consent form and shows it while the service says consent is required; when the
// player closes it, tells Firebase and Adjust what the player granted (personalised only when
// every purpose personalised ads need was granted, as the consent platform stored it).
//
// Threads: the service answers on its own thread; each answer is handed to the main thread
// (ThreadDispatcher) before anything else happens, so the analytics handlers and this object
// are only touched there.
#pragma once

#include <memory>

#include "engine/object.h"
#include "sdk/consent/UserMessagingPlatform.h"

namespace game {

class GDPRWork : public engine::Component {
 public:
  // The most recently loaded consent form.
  std::shared_ptr<sdk::ump::ConsentForm> _consentForm;
  // What the player granted at the last close of the form: '1' personalised, '0' not;
  // the value passed to Firebase and Adjust.
  char ispersonlizd = '0';
  // Forms shown since this object started; a form still required after the player closed it
  // is shown once more, not for ever.
  int formsShown = 0;
  static constexpr int kMaxFormsPerStart = 2;

  // Step 4 of the chain: loads a form and shows it if consent is still required.
  void LoadForm();

 protected:
  void Start() override;

 private:
  void OnFormDismissed();
};

}  // namespace game
