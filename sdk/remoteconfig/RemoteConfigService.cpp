/*
 * Signs the player in anonymously and fetches a JSON configuration, with each call returning an
 * operation that completes later. The order is InitializeServices, SignInAnonymously, then
 * FetchConfigs, and a step taken too early completes with an error. Local work waits in
 * ServiceState::pending until OnDeliver finds it due, while URL fetches complete from the HTTP
 * callback. Both kinds of fetch end in CompleteFetch, which stores the configuration, notifies
 * listeners and finishes the operation.
 */
#include "sdk/remoteconfig/RemoteConfigService.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/http/http.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/trace.h"

namespace sdk {

namespace {
struct Pending {
  double due;
  std::function<void()> complete;
};

struct ServiceState : engine::EngineSystem {
  bool initialized = false;
  std::string player;
  RuntimeConfig config;
  std::vector<std::pair<int, RemoteConfigService::FetchCompleted>> listeners;
  int nextListener = 1;
  std::vector<Pending> pending;

  void OnDeliver() override {
    if (pending.empty()) return;
    double now = engine::Engine::Current()->clock().unscaledTime;
    // The list is moved out first because a completion may call Later, which appends to `pending`.
    // Such new work waits for a later OnDeliver, even with no latency, and entries not yet due are
    // put back.
    auto list = std::move(pending);
    pending.clear();
    for (auto& p : list) {
      if (p.due <= now + 1e-9)
        p.complete();
      else
        pending.push_back(std::move(p));
    }
  }
};

ServiceState& State() {
  return engine::Engine::Current()->System<ServiceState>();
}

double Latency() {
  return engine::Engine::Current()->settings().GetDouble("RemoteConfigLatencySeconds", 0.05);
}

// Answers in a later frame, as the service would.
void Later(std::function<void()> fn) {
  auto& s = State();
  s.pending.push_back({engine::Engine::Current()->clock().unscaledTime + Latency(), std::move(fn)});
}

ServiceOp NewOp() {
  return std::make_shared<ServiceOperation>();
}

// `done` is set last, so code that sees it finds the result and error already filled in.
void Finish(const ServiceOp& op, bool ok, std::string error = {}) {
  op->ok = ok;
  op->error = std::move(error);
  op->done = true;
}

// From the game's one seeded generator, so a run with a given seed signs in as the same player.
std::string NewPlayerId() {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string id;
  // The length must match the check in SignInAnonymously; otherwise each run would discard the
  // saved id and make a new one.
  for (int i = 0; i < 28; ++i)
    id += kDigits[engine::Random::Range(0, 36)];
  return id;
}

// Turns the fetched text into the current configuration. Text such as "[1, 2]" parses but is not
// an object, so the fetch is reported as failed. A failed fetch leaves the previous configuration
// and origin in place.
void CompleteFetch(const ServiceOp& op, bool ok, const std::string& origin, const std::string& text,
                   std::string error) {
  auto& s = State();
  ConfigResponse response{ok, origin, error};
  if (ok) {
    auto parsed = engine::json::Parse(text);
    if (!parsed.ok || !parsed.value.isObject()) {
      response.ok = false;
      response.error = "the configuration from " + origin + " is not a JSON object";
    } else {
      s.config.config = std::move(parsed.value);
      s.config.origin = origin;
    }
  }
  engine::Engine::Current()->trace().Record(
      "remoteconfig",
      {{"event", "fetch"}, {"origin", origin}, {"ok", response.ok}, {"error", response.error}});
  // Like the real service, only a fetch that brought a configuration notifies.
  if (response.ok) {
    // Copied so that a listener may subscribe or unsubscribe during its call. The new
    // configuration is already stored, so listeners can read it through appConfig.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
      fn(response);
  }
  Finish(op, response.ok, response.error);
}
}  // namespace

std::string RuntimeConfig::GetJson(std::string_view key, std::string_view fallback) const {
  const engine::json::Value* v = config.Find(key);
  if (!v) return std::string(fallback);
  // A string is passed on without being parsed, so its text may not be valid JSON; a number or
  // boolean gives the fallback.
  if (v->isString()) return v->asString();
  if (v->isObject() || v->isArray()) return engine::json::Write(*v);
  return std::string(fallback);
}

bool RemoteConfigService::servicesInitialized() {
  return State().initialized;
}

ServiceOp RemoteConfigService::InitializeServices() {
  auto op = NewOp();
  // The callback shares ownership of the operation, so it stays valid even if the caller drops its
  // copy.
  Later([op] {
    State().initialized = true;
    Finish(op, true);
  });
  return op;
}

bool RemoteConfigService::isSignedIn() {
  return !State().player.empty();
}

ServiceOp RemoteConfigService::SignInAnonymously() {
  auto op = NewOp();
  Later([op] {
    auto& s = State();
    // Tested when the answer is due, not when the call is made. Initialising and signing in
    // straight after each other therefore works: with equal latency both fall due together and run
    // in the order they were queued.
    if (!s.initialized) return Finish(op, false, "sign-in before the services were initialised");
    const std::string& dir = engine::Engine::Current()->config().dataDir;
    std::string path = dir + "/remote_config_player";
    std::string id;
    if (engine::ReadLocalFile(path, engine::FileKind::kSettings, id)) {
      // The id is saved with a line break, which must be removed before its length is compared.
      while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
        id.pop_back();
      if (id.size() == 28) {
        s.player = id;
        return Finish(op, true);
      }
    }
    id = NewPlayerId();
    // Without a data directory the id lasts only for this run.
    if (!dir.empty()) std::ofstream(path, std::ios::trunc) << id << '\n';
    s.player = id;
    Finish(op, true);
  });
  return op;
}

std::string RemoteConfigService::playerId() {
  return State().player;
}
bool RemoteConfigService::available() {
  return State().initialized && !State().player.empty();
}

int RemoteConfigService::SubscribeFetchCompleted(FetchCompleted listener) {
  auto& s = State();
  int id = s.nextListener++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoteConfigService::UnsubscribeFetchCompleted(int id) {
  std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}

ServiceOp RemoteConfigService::FetchConfigs(const engine::json::Value&, const engine::json::Value&) {
  auto op = NewOp();
  // Unlike sign-in, this is tested at the time of the call, so wait for the sign-in operation to
  // be done before fetching. The failure still goes through Later, so the caller gets an
  // unfinished operation in this case too.
  if (!available()) {
    Later([op] { CompleteFetch(op, false, "", "", "fetch before sign-in"); });
    return op;
  }
  std::string source = engine::Engine::Current()->settings().GetString("RemoteConfigSource", "");
  if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) {
    // Only this redacted form goes into the trace and the response; the full URL is used just for
    // the request.
    std::string origin = engine::Http::RedactedUrl(source);
    engine::Http::Get(source, [op, origin](engine::HttpRequest& r) {
      bool ok = r.result() == engine::HttpResult::kSuccess;
      CompleteFetch(op, ok, origin, r.text(), ok ? "" : r.error());
    });
    return op;
  }
  std::string path = source.empty() ? engine::ContentPath("remote_config.json") : source;
  Later([op, path] {
    std::string text, why;
    if (!engine::ReadLocalFile(path, engine::FileKind::kRemoteValues, text, &why))
      return CompleteFetch(op, false, path, "", why);
    CompleteFetch(op, true, path, text, "");
  });
  return op;
}

// The reference follows later fetches: a successful one replaces the JSON value, so do not keep
// pointers to its members.
const RuntimeConfig& RemoteConfigService::appConfig() {
  return State().config;
}

}  // namespace sdk
