// The runner's core commands: time, network, quitting and the basic expectations.
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/script.h"
#include "engine/wallclock.h"

namespace engine {

namespace {
// The object exists for its constructor, which registers the command during static initialisation.
// `a` holds the words after the command name, so `wait 2.5` arrives as one element. The range
// check also runs before Advance, so a refused line moves no time.
const ScriptCommandRegistration kWait("wait", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  double s;
  if (a.size() != 1 || !ParseScriptNumber(a[0], 0, kMaxScriptSeconds, s))
    return "usage: wait SECONDS (0 to " + std::to_string(static_cast<long>(kMaxScriptSeconds)) + ")";
  ctx.Advance(s);
  return std::string();
});

// Takes a number rather than an integer, so `frames 1e3` runs 1000 frames.
const ScriptCommandRegistration kFrames("frames", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  double n;
  if (a.size() != 1 || !ParseScriptNumber(a[0], 0, kMaxScriptFrames, n))
    return "usage: frames COUNT (0 to " + std::to_string(static_cast<long>(kMaxScriptFrames)) + ")";
  // The cast drops a fraction (2.9 runs 2 frames); the upper limit of ten million fits a long.
  ctx.AdvanceFrames(static_cast<long>(n));
  return std::string();
});

// Quit tells the application and Stop ends the script run; the command needs both calls and
// ignores its arguments.
const ScriptCommandRegistration kQuit("quit", [](ScriptContext& ctx, const std::vector<std::string>&) {
  Application::Quit();
  ctx.Stop();
  return std::string();
});

const ScriptCommandRegistration kNet("net", [](ScriptContext&, const std::vector<std::string>& a) {
  // The word is checked first because the call below would take anything other than "offline" as
  // online.
  if (a.size() != 1 || (a[0] != "online" && a[0] != "offline"))
    return std::string("usage: net online|offline");
  Application::SetOffline(a[0] == "offline");
  return std::string();
});

const ScriptCommandRegistration kClock("clock", [](ScriptContext&, const std::vector<std::string>& a) {
  if (a.size() != 1) return std::string("usage: clock YYYY-MM-DD[THH:MM[:SS]]|system");
  if (a[0] == "system") {
    WallClock::Reset();
    return std::string();
  }
  // Set judges the date itself; its false becomes the reason that fails the line.
  return WallClock::Set(a[0]) ? std::string() : std::string("not a date: ") + a[0];
});

// A second dispatch step: the first word picks the expectation and the rest become its arguments,
// so `expect active Menu false` calls the "active" entry with Menu and false.
const ScriptCommandRegistration kExpect("expect", [](ScriptContext& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return std::string("usage: expect KIND ...");
  const ScriptCommand* c = ScriptCommands::FindExpect(a[0]);
  if (!c) return "unknown expectation \"" + a[0] + "\"";
  return (*c)(ctx, std::vector<std::string>(a.begin() + 1, a.end()));
});

// The comparison is exact, including case; a name with spaces must be quoted in the script to stay
// one word.
const ScriptExpectRegistration kExpectScene("scene", [](ScriptContext&, const std::vector<std::string>& a) {
  if (a.size() != 1) return std::string("usage: expect scene NAME");
  const std::string& now = SceneManager::GetActiveScene()->name();
  if (now == a[0]) return std::string();
  return "the active scene is \"" + now + "\", not \"" + a[0] + "\"";
});

// Without a second word the object is expected to be active.
const ScriptExpectRegistration kExpectActive("active", [](ScriptContext&, const std::vector<std::string>& a) {
  if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "false" && a[1] != "true"))
    return std::string("usage: expect active PATH [true|false]");
  bool want = a.size() == 1 || a[1] == "true";
  GameObject* go = GameObject::FindIncludingInactive(a[0]);
  // A missing object counts as not active, so `expect active PATH false` passes for it, while the
  // true form fails with its own message.
  if (!go) return want ? "no object at \"" + a[0] + "\"" : std::string();
  if (go->activeInHierarchy() == want) return std::string();
  return "\"" + a[0] + "\" is " + (go->activeInHierarchy() ? "active" : "not active");
});
}  // namespace

}  // namespace engine
