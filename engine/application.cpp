#include "engine/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/http/http.h"
#include "engine/log.h"
#include "engine/replay/recording.h"
#include "engine/settings.h"
#include "engine/trace.h"

extern char** environ;

namespace engine {

namespace {
// Application state lives with the engine, so each test's engine starts fresh.
struct AppState : EngineSystem {
  bool quit = false;
  bool offline = false;
  bool focused = true;
  std::optional<RuntimePlatform> platform;  // unset: the setting "Platform"
  std::string dataPath;
  int sleepTimeout = Screen::kSystemSetting;
  int width = 1280, height = 720;
  bool cursorVisible = true, cursorLocked = false;
  std::function<void()> vibrator;
  // The routing table is read at most once a second of unscaled time: gates ask every frame.
  bool routeKnown = false, hasRoute = false;
  double routeCheckedAt = 0;
};

AppState& State() {
  return Engine::Current()->System<AppState>();
}

void RecordTrace(std::string_view kind, json::Object fields = {}) {
  if (Engine* e = Engine::Current()) e->trace().Record(kind, std::move(fields));
}

// True when the kernel has a default route: some network is there to try.
bool HasDefaultRoute() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string iface, dest;
    ss >> iface >> dest;
    if (dest == "00000000" && iface != "lo") return true;
  }
  std::ifstream in6("/proc/net/ipv6_route");
  while (std::getline(in6, line)) {
    if (line.rfind("00000000000000000000000000000000 00", 0) == 0 && line.find(" lo") == std::string::npos)
      return true;
  }
  return false;
}
}  // namespace

void Application::Quit() {
  if (State().quit) return;
  State().quit = true;
  RecordTrace("quit");
}
bool Application::quitRequested() {
  return Engine::Current() && State().quit;
}

namespace {
std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Why `scheme` cannot be the store's link scheme, or "". The opener hands a link of that
// scheme to whatever the desktop registered for it: a file, a script or inline data must
// never be one of them, whatever a settings file says.
std::string StoreSchemeProblem(std::string_view scheme) {
  static constexpr std::string_view kNever[] = {"file", "javascript", "data", "vbscript"};
  if (scheme.empty()) return "is empty";
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "is not a link scheme";
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return "is not a link scheme";
  std::string lower = Lower(scheme);
  for (std::string_view never : kNever)
    if (lower == never)
      return "would open local files, scripts or inline data; the store scheme stays \"market\"";
  return {};
}

const SettingRuleRegistration kStoreLinkSchemeRule("StoreLinkScheme",
                                                   [](const json::Value& v) -> std::string {
                                                     if (!v.isString()) return "is not a string";
                                                     return StoreSchemeProblem(v.asString());
                                                   });

// The opener is reaped when it ends, so no finished opener lingers as a zombie; xdg-open
// can take its time (it waits for some browsers), hence a thread rather than a poll.
void ReapWhenDone(pid_t pid) {
  auto reap = [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  try {
    std::thread(reap).detach();
  } catch (const std::system_error&) {
    // No thread to spare: wait here instead, which holds this frame up until the opener ends.
    reap();
  }
}
}  // namespace

bool Application::IsOpenableUrl(std::string_view url) {
  std::string allowedApp = "market";
  if (Engine* e = Engine::Current()) allowedApp = Lower(e->settings().GetString("StoreLinkScheme", "market"));
  if (!StoreSchemeProblem(allowedApp).empty()) allowedApp = "market";
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme = Lower(url.substr(0, colon));
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  if (scheme == "http" || scheme == "https")
    return url.substr(colon).rfind("://", 0) == 0 && url.size() > colon + 3;
  return scheme == allowedApp;
}

bool Application::OpenURL(std::string_view url) {
  bool allowed = IsOpenableUrl(url);
  bool opened = false;
  std::string shown = Http::RedactedUrl(url);
  if (!allowed) {
    Log::Warning("OpenURL refused a link that is not http, https or a store link: " + Excerpt(shown, 200));
  } else if (!Engine::Current()->config().headless) {
    // The system opener gets the link as one argument; no shell ever sees it.
    std::string u(url);
    const char* argv[] = {"xdg-open", u.c_str(), nullptr};
    pid_t pid;
    opened = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    if (opened) ReapWhenDone(pid);
  }
  RecordTrace("url", {{"url", shown}, {"opened", opened}, {"allowed", allowed}});
  return opened;
}

RuntimePlatform Application::platform() {
  AppState& s = State();
  if (s.platform) return *s.platform;
  // The game was designed for the phone store; which platform it behaves as is a setting.
  std::string name = Engine::Current()->settings().GetString("Platform", "Android");
  if (name == "Desktop") return RuntimePlatform::kDesktop;
  if (name == "iPhone") return RuntimePlatform::kIPhone;
  return RuntimePlatform::kAndroid;
}
void Application::SetPlatform(RuntimePlatform p) {
  State().platform = p;
}
bool Application::isMobilePlatform() {
  return platform() != RuntimePlatform::kDesktop;
}

std::string Application::identifier() {
  return Engine::Current()->settings().GetString("PackageIdentifier", "com.fuelrun.game");
}
std::string Application::version() {
  return Engine::Current()->settings().GetString("Version", "1.0");
}

NetworkReachability Application::internetReachability() {
  if (State().offline) return NetworkReachability::kNotReachable;
  std::string mode = Engine::Current()->settings().GetString("Reachability", "auto");
  if (mode == "none") return NetworkReachability::kNotReachable;
  if (mode == "lan") return NetworkReachability::kReachableViaLocalAreaNetwork;
  if (mode == "carrier") return NetworkReachability::kReachableViaCarrierDataNetwork;
  AppState& s = State();
  double now = Engine::Current()->clock().unscaledTime;
  if (!s.routeKnown || now - s.routeCheckedAt >= 1.0) {
    s.hasRoute = HasDefaultRoute();
    s.routeKnown = true;
    s.routeCheckedAt = now;
  }
  return s.hasRoute ? NetworkReachability::kReachableViaLocalAreaNetwork : NetworkReachability::kNotReachable;
}

bool Application::offline() {
  return State().offline;
}
void Application::SetOffline(bool offline) {
  if (State().offline == offline) return;
  json::Value v = offline;
  if (!Recording::Take("net", v)) return;
  offline = v.asBool();
  if (State().offline == offline) return;
  State().offline = offline;
  RecordTrace("net", {{"online", !offline}});
}

void Application::NotifyPause(bool paused) {
  json::Value v = paused;
  if (!Recording::Take("pause", v)) return;
  Engine::Current()->SendPause(v.asBool());
}

void Application::NotifyFocus(bool focused) {
  json::Value v = focused;
  if (!Recording::Take("focus", v)) return;
  focused = v.asBool();
  State().focused = focused;
  Engine::Current()->SendFocus(focused);
}
bool Application::isFocused() {
  return State().focused;
}

std::string Application::persistentDataPath() {
  return State().dataPath;
}
void Application::SetPersistentDataPath(std::string path) {
  State().dataPath = std::move(path);
}

int Screen::sleepTimeout() {
  return State().sleepTimeout;
}
void Screen::sleepTimeout(int value) {
  State().sleepTimeout = value;
}
int Screen::width() {
  return State().width;
}
int Screen::height() {
  return State().height;
}
void Screen::SetSize(int w, int h) {
  json::Value v = json::Array{w, h};
  if (!Recording::Take("screen", v)) return;
  w = static_cast<int>(v.asArray().size() == 2 ? v.asArray()[0].asInt(w) : w);
  h = static_cast<int>(v.asArray().size() == 2 ? v.asArray()[1].asInt(h) : h);
  if (w <= 0 || h <= 0) return;
  State().width = w;
  State().height = h;
}

bool Cursor::visible() {
  return State().cursorVisible;
}
void Cursor::visible(bool v) {
  State().cursorVisible = v;
}
bool Cursor::locked() {
  return State().cursorLocked;
}
void Cursor::locked(bool l) {
  State().cursorLocked = l;
}

namespace {
// How a replay makes the same changes (see engine/replay/recording.h).
const RecordedActionRegistration kNetAction("net", [](const json::Value& v) {
  Application::SetOffline(v.asBool());
});
const RecordedActionRegistration kPauseAction("pause", [](const json::Value& v) {
  Application::NotifyPause(v.asBool());
});
const RecordedActionRegistration kFocusAction("focus", [](const json::Value& v) {
  Application::NotifyFocus(v.asBool());
});
const RecordedActionRegistration kScreenAction("screen", [](const json::Value& v) {
  const auto& a = v.asArray();
  if (a.size() == 2) Screen::SetSize(static_cast<int>(a[0].asInt()), static_cast<int>(a[1].asInt()));
});
}  // namespace

void Handheld::Vibrate() {
  RecordTrace("vibrate");
  if (State().vibrator) State().vibrator();
}
void Handheld::SetVibrator(std::function<void()> vibrator) {
  State().vibrator = std::move(vibrator);
}

}  // namespace engine
