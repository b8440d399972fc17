// Stand-in for the AppLovin MAX SDK: initialisation with its configuration (the consent-flow
// user geography), consent and privacy flags, test devices, verbose logging, the mediation
// debugger; banner and MREC ad views (create, show, hide, position, extra parameters);
// interstitial, rewarded and app-open ads (load, ready, show); and their events. Shaped like
// the real plugin's calls (MaxSdk, MaxSdkCallbacks); it serves simulated ads.
//
// Threads, as in the real SDK with its callbacks raised off the main thread: every event
// below runs on the SDK's own thread, in step with the engine's clock (sdk/ads/SdkThread.h).
// Every call is main-thread only, except the event subscriptions (any thread).
//
// Settings (content/settings.json):
//   "MaxSdkKey": the SDK key, read by the SDK from its own configuration (an 86-character
//       string; without one the SDK still starts, logs an error and reports itself not
//       successfully initialised, as the real one does);
//   "MaxSimulation": { "InitializeSeconds", "RewardedSeconds", "InterstitialCloseAfterSeconds",
//       "CloseEarlySeconds", "Default": a unit record, "Units": { "<unit id>": a unit record } }
//   with the unit record { "FillRate" 0..1, "LatencySeconds", "Revenue" (US dollars per
//   impression), "NetworkName", "LoadErrorCode" (the error's SDK name when there is no fill:
//   "NoFill", "NetworkTimeout", ...), "ShowErrorCode", "PaidEvents" }.
// The consent-flow geography follows the device's region (sdk/consent).
//
// What the player does with a full-screen ad: in a window played by a person, the person
// closes the overlay (sdk/ads/MaxOverlay.h; a rewarded video pays at its end, an interstitial's
// close appears after its time); in scripted, autoplayed and headless runs the simulated
// player answers (the script's `ads` policy, sdk/ads/SimulatedPlayer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/ads/GoogleMobileAds.h"
#include "sdk/analytics/AdValues.h"

namespace sdk::max {

// The SDK's thread-safe event lists (shared with the AdMob stand-in).
using admob::SdkEvent;

// The SDK's error codes, written by their names.
enum class ErrorCode {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  DontRetry = -7001,
};
const char* Name(ErrorCode code);
// The code of a name (Unspecified for an unknown one).
ErrorCode ErrorCodeNamed(const std::string& name);

struct ErrorInfo {
  ErrorCode Code = ErrorCode::Unspecified;
  std::string Message;
};

using AdInfo = sdk::MaxAdInfo;

struct Reward {
  std::string Label = "coins";
  int Amount = 1;
};

enum class ConsentFlowUserGeography { Unknown = 0, Gdpr = 1, Other = 2 };
const char* Name(ConsentFlowUserGeography geography);

struct SdkConfiguration {
  bool IsSuccessfullyInitialized = false;
  max::ConsentFlowUserGeography ConsentFlowUserGeography = max::ConsentFlowUserGeography::Unknown;
};

// The SDK's position codes for banners and MRECs.
enum class AdViewPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};
const char* Name(AdViewPosition position);

// The events of one format.
struct AdViewEvents {
  SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, AdInfo> OnAdClickedEvent;
  SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
};
struct FullScreenEvents {
  SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  SdkEvent<std::string, AdInfo> OnAdDisplayedEvent;
  SdkEvent<std::string, AdInfo> OnAdClickedEvent;
  SdkEvent<std::string, AdInfo> OnAdHiddenEvent;
  SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
};
struct RewardedEvents : FullScreenEvents {
  SdkEvent<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
};

struct MaxSdkCallbacks {
  static SdkEvent<SdkConfiguration>& OnSdkInitializedEvent();
  static AdViewEvents& Banner();
  static AdViewEvents& MRec();
  static FullScreenEvents& Interstitial();
  static RewardedEvents& Rewarded();
  static FullScreenEvents& AppOpen();
};

struct MaxSdk {
  // Starts the SDK; OnSdkInitializedEvent follows on the SDK's thread. Again: nothing new.
  static void InitializeSdk();
  static bool IsInitialized();
  static SdkConfiguration GetSdkConfiguration();
  static void SetHasUserConsent(bool hasUserConsent);
  static bool HasUserConsent();
  static void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids);
  static void SetVerboseLogging(bool enabled);
  static bool IsVerboseLoggingEnabled();
  // Opens the mediation debugger over the game (closed by its own button or CloseMediationDebugger).
  static void ShowMediationDebugger();
  static void CloseMediationDebugger();
  static bool MediationDebuggerOpen();

  // A banner is created hidden and loads (and refreshes) at once.
  static void CreateBanner(const std::string& adUnitId, AdViewPosition position);
  static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                      const std::string& value);
  static void UpdateBannerPosition(const std::string& adUnitId, AdViewPosition position);
  static void ShowBanner(const std::string& adUnitId);
  static void HideBanner(const std::string& adUnitId);
  static void CreateMRec(const std::string& adUnitId, AdViewPosition position);
  static void UpdateMRecPosition(const std::string& adUnitId, AdViewPosition position);
  static void ShowMRec(const std::string& adUnitId);
  static void HideMRec(const std::string& adUnitId);

  static void LoadInterstitial(const std::string& adUnitId);
  static bool IsInterstitialReady(const std::string& adUnitId);
  static void ShowInterstitial(const std::string& adUnitId);
  static void LoadRewardedAd(const std::string& adUnitId);
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId);
  static void LoadAppOpenAd(const std::string& adUnitId);
  static bool IsAppOpenAdReady(const std::string& adUnitId);
  static void ShowAppOpenAd(const std::string& adUnitId);
};

// The per-purpose consent the consent platform stored (IAB TCF), as MAX reads it.
struct MaxSdkUtils {
  enum class TcfConsent { Granted, Denied, NotStored };
  static TcfConsent GetTcfConsentStatus(int purpose);
};

// ---- what tests and the window read of the SDK (main thread) ----
struct MaxAdView {
  std::string unitId;
  bool mrec = false;
  AdViewPosition position = AdViewPosition::BottomCenter;
  bool shown = false, loaded = false;
  std::vector<std::pair<std::string, std::string>> extras;
};
struct MaxSimulator {
  static std::vector<MaxAdView> adViews();
  // The full-screen ad on screen ("INTER", "REWARDED", "APPOPEN"), or empty.
  static std::string fullScreenFormat();
  static std::string fullScreenUnit();
  // Seconds until the video's end (rewarded) or the close button (interstitial).
  static double fullScreenRemaining();
  // A person answers the ad on screen and may close it now; CloseFullScreen does.
  static bool fullScreenClosable();
  static void CloseFullScreen();
  static std::vector<std::string> testDevices();
  static uint64_t eventsRaised();
};

}  // namespace sdk::max
