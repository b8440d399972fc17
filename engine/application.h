// The application: quit, links, platform, reachability, notifications and device bits.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { kDesktop, kAndroid, kIPhone };
enum class NetworkReachability {
  kNotReachable,
  kReachableViaCarrierDataNetwork,
  kReachableViaLocalAreaNetwork
};

struct Application {
  // Ends the run after the current frame (recorded in the trace). Calling it twice is harmless.
  static void Quit();
  static bool quitRequested();

  // Opens a link with the system's opener. Only http, https and the store's app-link
  // scheme are opened; anything else is refused and logged. Headless runs only record it.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableUrl(std::string_view url);

  // The platform the game behaves as: the setting "Platform" ("Android", the default;
  // "iPhone"; "Desktop") unless SetPlatform chose one.
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isMobilePlatform();
  static bool isEditor() { return false; }
  // The package identifier (setting "PackageIdentifier").
  static std::string identifier();
  static std::string version();

  // Probed from the operating system, or fixed by the setting "Reachability"
  // (auto, lan, carrier, none); always not reachable while offline.
  static NetworkReachability internetReachability();
  // The one offline switch: reachability, the connectivity checker and HTTP all obey it.
  static bool offline();
  static void SetOffline(bool offline);

  // Front ends report pause and focus; every component hears OnApplicationPause/Focus.
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  static bool isFocused();

  // The persistent data directory of this run.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
};

struct Screen {
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static int sleepTimeout();
  static void sleepTimeout(int value);
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

struct Cursor {
  static bool visible();
  static void visible(bool v);
  static bool locked();
  static void locked(bool l);
};

struct Handheld {
  // Recorded in the trace (kind "vibrate"), and felt where the front end can (the desktop
  // rumbles a game controller that has a motor).
  static void Vibrate();
  // What the front end does on a vibrate; empty: nothing beyond the trace.
  static void SetVibrator(std::function<void()> vibrator);
};

}  // namespace engine
