/*
 * Creates the objects that serve the whole launch: saved data, the ad hub with its two network
 * adapters, consent, analytics and the overlay with its panels. The hub comes early because its
 * offline record supplies the thresholds of the memory gate. The overlay is made before the panels
 * and prompt that hang under it, and the panels before the handlers that point at them. Objects
 * marked with DontDestroyOnLoad outlast a scene change, and the overlay's children stay with it.
 */
#include "scenes/long_lived_objects.h"

#include <string>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/settings.h"
#include "game/adnetworks/GDPRWork.h"
#include "game/adnetworks/GoogleAdMobController.h"
#include "game/adnetworks/MaxMediationController.h"
#include "game/adnetworks/RecordingAdapters.h"
#include "game/adnetworks/ToastMessage.h"
#include "game/ads/DeviceRamCheck.h"
#include "game/ads/InterstitialAdHandler.h"
#include "game/ads/NetCheckerUser.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/FirebaseHandler.h"
#include "game/analytics/GAEvents.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "game/state/DataManager.h"
#include "game/ui/OverlayCanvas.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
using engine::GameObject;

// The hub's scene data: the offline configuration and the switches, ids from the settings.
void BindHub(game::RemoteValues* hub, game::IAdmobAdapter* admob, game::IMaxAdapter* max) {
  auto& settings = engine::Engine::Current()->settings();
  std::string text, why;
  // The file's text is laid over the record the hub already holds. If reading fails, the reason
  // goes to the log and the launch carries on with the record as constructed.
  if (engine::ReadLocalFile(engine::ContentPath("ads_offline.json"), engine::FileKind::kContent, text, &why))
    engine::json::OverwriteFromText(hub->LoadRemoteValues, text, "ads_offline.json");
  else
    engine::Log::Warning("the offline ad configuration " + why + ": the ad record starts empty");
  // Both switches are off unless the settings turn them on.
  hub->TestAds = settings.GetBool("TestAds", false);
  hub->ShowDebugLogs = settings.GetBool("ShowDebugLogs", false);
  // The ids go in through the adapter interfaces, so the recording adapters receive the same ids
  // as the real ones.
  admob->Admob_Banner_Id = settings.GetString("AdmobBannerId");
  admob->Admob_SquareBanner_Id = settings.GetString("AdmobSquareBannerId");
  admob->Admob_Interstitial_Id = settings.GetString("AdmobInterstitialId");
  admob->Admob_Rewarded_Id = settings.GetString("AdmobRewardedId");
  admob->Admob_AppOpen_Id = settings.GetString("AdmobAppOpenId");
  max->BannerAdUnitId = settings.GetString("MaxBannerId");
  max->InterstitialAdUnitId = settings.GetString("MaxInterstitialId");
  max->RewardedAdUnitId = settings.GetString("MaxRewardedId");
  max->MRecAdUnitId = settings.GetString("MaxMRecId");
  max->AppOpenAdUnitId = settings.GetString("MaxAppOpenId");
  // The hub gets its adapters only after their ids are filled in.
  hub->AdmobManager = admob;
  hub->MAXManager = max;
}
}  // namespace

// Call this once the engine exists, since the settings are read from the current engine. The
// argument only chooses which pair of ad adapters is made; everything else is the same.
void BuildLongLivedObjects(AdNetworks networks) {
  GameObject::Create("DataManager")->AddComponent<game::DataManager>();

  GameObject* hubObject = GameObject::Create("RemoteValues");
  auto* hub = hubObject->AddComponent<game::RemoteValues>();
  // Interface pointers let BindHub treat both pairs alike. The adapters are components of the
  // hub's own object, so they live and die with it.
  game::IAdmobAdapter* admob = nullptr;
  game::IMaxAdapter* max = nullptr;
  if (networks == AdNetworks::kRecording) {
    admob = hubObject->AddComponent<game::RecordingAdmobAdapter>();
    max = hubObject->AddComponent<game::RecordingMaxAdapter>();
  } else {
    admob = hubObject->AddComponent<game::GoogleAdMobController>();
    // The concrete type is kept for a moment because the key and the banner position are set on it
    // directly, not through the interface pointer.
    auto* applovin = hubObject->AddComponent<game::MaxMediationController>();
    auto& settings = engine::Engine::Current()->settings();
    applovin->MaxSdkKey = settings.GetString("MaxSdkKey");
    // Without this setting the position falls back to 4.
    applovin->MREC_Banner_Pos = static_cast<int>(settings.GetInt("MaxMRecPosition", 4));
    max = applovin;
  }
  // Has to come before the memory gate below, which reads its thresholds from the record loaded
  // here.
  BindHub(hub, admob, max);

  // The consent form runs once, early in the launch, before the MAX adapter sets up its ads.
  GameObject* consent = GameObject::Create("GDPRWork");
  consent->AddComponent<game::GDPRWork>();
  engine::DontDestroyOnLoad(consent);
  MakeConsentForm();

  // The gate judges from the first request on, with the offline record's thresholds until
  // the remote configuration replaces them (and for the whole of an offline launch).
  GameObject* gate = GameObject::Create("DeviceRamCheck");
  auto* ram = gate->AddComponent<game::DeviceRamCheck>();
  // These are assigned once, from the record as it stands now. A later change to the record does
  // not by itself reach the gate, so whatever replaces the record must set these again.
  ram->deviceMemNeeded = hub->LoadRemoteValues.Other_Varibles.Min_Total_RAM;
  ram->No_Ads_Threshold = hub->LoadRemoteValues.Other_Varibles.Available_RAM_Threshold;
  engine::DontDestroyOnLoad(gate);

  GameObject* levelTimer = GameObject::Create("LevelTimeCalculation");
  levelTimer->AddComponent<game::LevelTimeCalculation>();
  engine::DontDestroyOnLoad(levelTimer);
  GameObject* firebase = GameObject::Create("FirebaseHandler");
  firebase->AddComponent<game::FirebaseHandler>();
  engine::DontDestroyOnLoad(firebase);
  GameObject* adjust = GameObject::Create("AdjustHandler");
  adjust->AddComponent<game::AdjustHandler>();
  engine::DontDestroyOnLoad(adjust);
  GameObject* gameAnalytics = GameObject::Create("GAEvents");
  gameAnalytics->AddComponent<game::GAEvents>();
  engine::DontDestroyOnLoad(gameAnalytics);

  // The overlay has its own sorting order, taken from OverlayCanvas, which places it relative to
  // the canvases of the scenes.
  GameObject* overlay = ui::MakeCanvas("OverlayCanvas", game::OverlayCanvas::kSortingOrder);
  overlay->AddComponent<game::OverlayCanvas>();
  engine::DontDestroyOnLoad(overlay);
  // The prompt hangs under the overlay, so it is kept across scenes without a call of its own.
  MakeRatingPrompt(overlay->transform());
  // A store that cannot keep the progress tells the player with a toast on this canvas.
  engine::PlayerPrefs::SetNoticeHandler([](const std::string& notice) {
    game::ToastMessage::ShowMessage(notice, game::ToastMessage::Position::top,
                                    game::ToastMessage::Time::threeSecond);
  });

  // The no-internet panel covers the whole screen and swallows every touch while it shows.
  GameObject* panel = ui::MakePanel(overlay->transform(), "NoInternet", {0.02f, 0.02f, 0.05f, 0.92f});
  // Stretched over the whole canvas, so that the panel blocks the screen at whatever size it has.
  ui::Stretch(panel);
  GameObject* box = ui::MakePanel(panel->transform(), "Box", {0.18f, 0.2f, 0.26f, 1}, {900, 420}, "rounded");
  ui::Place(ui::MakeLabel(box->transform(), "Title", "No Internet Connection", 60), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 70}, {860, 90});
  ui::Place(ui::MakeLabel(box->transform(), "Message",
                          "Please check your connection. The game goes on once you are back online.", 34,
                          {0.85f, 0.88f, 0.92f, 1}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {820, 140});
  // The component goes on the panel itself, so it is switched on and off together with it.
  panel->AddComponent<game::NetCheckPanel>();
  panel->SetActive(false);

  // The interstitial loading panel, shown before each interstitial.
  GameObject* loading = ui::MakePanel(overlay->transform(), "InterstitialLoadingPanel", {0, 0, 0, 0.8f});
  ui::Stretch(loading);
  ui::Place(ui::MakeLabel(loading->transform(), "Text", "Loading Ad...", 64), {0.5f, 0.5f}, {0.5f, 0.5f},
            {0, 160}, {900, 100});
  GameObject* ring =
      ui::MakePanel(loading->transform(), "Filler", {1, 0.78f, 0.15f, 1}, {200, 200}, "circle");
  ui::Place(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {200, 200});
  auto* fill = ring->GetComponent<engine::Image>();
  // As a filled image with a radial method, the circle can be drawn as a growing or shrinking
  // sector through its fill amount.
  fill->type(engine::Image::Type::kFilled);
  fill->fillMethod(engine::Image::FillMethod::kRadial360);
  // The panel's handler gets the image directly, so the filler can be renamed or moved without
  // breaking a lookup.
  loading->AddComponent<game::InterstitialPanelHandler>()->FillerImage = fill;
  loading->SetActive(false);
  GameObject* loadingHandler = GameObject::Create("InterstitialAdHandler");
  // This handler lives on an active object of its own, apart from the hidden panel it refers to.
  // Both are kept across scenes, the panel through the overlay, so the reference stays valid.
  loadingHandler->AddComponent<game::InterstitialAdHandler>()->InterBreakPanel = loading;
  engine::DontDestroyOnLoad(loadingHandler);

  GameObject* net = GameObject::Create("NetCheckerUser");
  // Works the same way: the checker stays active on its own object while the panel it is given
  // starts hidden.
  net->AddComponent<game::NetCheckerUser>()->NoInternet = panel;
  engine::DontDestroyOnLoad(net);
}

}  // namespace scenes
