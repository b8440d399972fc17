/*
 * Walks the consent flow as a chain of callbacks: Start refreshes the information, LoadForm loads
 * a form and may show it, and OnFormDismissed reports the answer and calls LoadForm again.
 * Callbacks capture a handle and pass through OnMain, which skips the work once the object is
 * gone.
 */
#include "game/adnetworks/GDPRWork.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/settings.h"
#include "game/adnetworks/ConsentManager.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/FirebaseHandler.h"

namespace game {

namespace {
namespace ump = sdk::ump;
using Self = engine::Handle<GDPRWork>;

// Any thread: the rest of a step runs on the main thread, if the object still lives.
void OnMain(const Self& self, std::function<void(GDPRWork&)> work) {
  ThreadDispatcher::Enqueue([self, work = std::move(work)] {
    if (GDPRWork* w = self.get()) work(*w);
  });
}
}  // namespace

void GDPRWork::Start() {
  ump::ConsentRequestParameters request;
  request.TagForUnderAgeOfConsent = false;
  request.ConsentDebugSettings.DebugGeography = ump::DebugGeography::Disabled;
  std::string testDevice = engine::Engine::Current()->settings().GetString("ConsentTestDeviceHashedId");
  if (!testDevice.empty()) request.ConsentDebugSettings.TestDeviceHashedIds.push_back(testDevice);
  Self self(this);
  ump::ConsentInformation::Update(request, [self](const ump::FormError* error) {
    // Reduced to a bool here, so the queued work does not depend on how long the service keeps the
    // error object.
    bool ok = error == nullptr;
    OnMain(self, [ok](GDPRWork& w) {
      if (ok && ump::ConsentInformation::IsConsentFormAvailable()) w.LoadForm();
    });
  });
}

void GDPRWork::LoadForm() {
  Self self(this);
  ump::ConsentForm::Load([self](std::shared_ptr<ump::ConsentForm> form, const ump::FormError* error) {
    if (error || !form) return;
    OnMain(self, [form](GDPRWork& w) {
      w._consentForm = form;
      if (ump::ConsentInformation::GetConsentStatus() != ump::ConsentStatus::Required) return;
      // With a limit of 2 the counter goes 0, 1, 2; a third load still stores its form but stops
      // here.
      if (w.formsShown >= kMaxFormsPerStart) return;
      ++w.formsShown;
      engine::Handle<GDPRWork> me(&w);
      form->Show([me](const ump::FormError* showError) {
        if (showError) return;
        OnMain(me, [](GDPRWork& g) { g.OnFormDismissed(); });
      });
    });
  });
}

void GDPRWork::OnFormDismissed() {
  // What the player granted, as the consent platform stored it: all seven purposes or not.
  bool granted = true;
  // A purpose with no stored value counts as refused, and one refusal makes the result '0'.
  for (int purpose : ConsentManager::kPurposes)
    granted = granted && ump::TcfStore::PurposeConsent(purpose).value_or(false);
  ispersonlizd = granted ? '1' : '0';
  if (FirebaseHandler* firebase = FirebaseHandler::Instance.get())
    firebase->SendFirebaseConsentDetail(ispersonlizd);
  if (AdjustHandler* adjust = AdjustHandler::Instance.get())
    adjust->AdjustUpdateOption("1", ispersonlizd, ispersonlizd);
  LoadForm();
}

}  // namespace game
