/*
 * Works out how the game is connected by probing again and again from OnDeliver, and tells
 * listeners when the answer changes. The static ConnectivityChecker calls only alter the
 * CheckerState kept by the engine, so StartChecking makes a probe due and a later OnDeliver runs
 * it. Probe takes its verdict from the offline switch, the system's reachability or an HTTP answer
 * and hands it to Set, which stores it and notifies.
 */
#include "sdk/connectivity/ConnectivityChecker.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/http/http.h"
#include "engine/settings.h"
#include "engine/trace.h"

namespace sdk {

namespace {
struct CheckerState : engine::EngineSystem {
  ConnectivityStatus status = ConnectivityStatus::PendingCheck;
  bool running = false;
  bool stopOnSuccess = false;
  double nextProbe = 0;
  uint64_t probeGeneration = 0;  // a newer probe makes older answers stale
  bool probeInFlight = false;
  std::vector<std::pair<int, std::function<void(ConnectivityStatus)>>> listeners;
  int nextListener = 1;

  double Now() const { return engine::Engine::Current()->clock().unscaledTime; }

  void Set(ConnectivityStatus s) {
    // Tested before the comparison below, so a repeated Connected also ends the checking even
    // though no listener is called for it.
    if (s == ConnectivityStatus::Connected && stopOnSuccess) running = false;
    if (s == status) return;
    status = s;
    engine::Engine::Current()->trace().Record("connectivity", {{"status", ConnectivityStatusName(s)}});
    // Listeners run from a copy because one may add or remove listeners during its call; one
    // removed that way is still called in this round.
    auto copy = listeners;
    for (auto& [id, fn] : copy)
      fn(s);
  }

  void Probe() {
    auto& settings = engine::Engine::Current()->settings();
    // The interval counts from the start of a probe. At 5 seconds, a probe begun at 10 and
    // answered at 12 is followed at 15; if the answer came at 17, the next could start at once.
    nextProbe = Now() + settings.GetDouble("ConnectivityIntervalSeconds", 5);
    uint64_t generation = ++probeGeneration;
    if (engine::Application::offline()) return Set(ConnectivityStatus::NoDNSConnection);
    std::string url = settings.GetString("ConnectivityProbeUrl", "");
    if (url.empty()) {
      bool reachable =
          engine::Application::internetReachability() != engine::NetworkReachability::kNotReachable;
      return Set(reachable ? ConnectivityStatus::Connected : ConnectivityStatus::NoDNSConnection);
    }
    long expectedStatus = settings.GetInt("ConnectivityExpectedStatus", 204);
    std::string expectedBody = settings.GetString("ConnectivityExpectedBody", "");
    probeInFlight = true;
    engine::Http::Get(url, [this, generation, expectedStatus, expectedBody](engine::HttpRequest& r) {
      // A stale answer must leave before it touches probeInFlight, since the flag may now belong
      // to a newer probe.
      if (generation != probeGeneration) return;
      probeInFlight = false;
      // After StopChecking the answer is dropped, but the flag is already cleared, so a later
      // StartChecking can probe again.
      if (!running) return;
      if (r.result() == engine::HttpResult::kConnectionError) return Set(ConnectivityStatus::NoDNSConnection);
      bool expected = r.responseCode() == expectedStatus &&
                      (expectedBody.empty() || r.text().find(expectedBody) != std::string::npos);
      Set(expected ? ConnectivityStatus::Connected : ConnectivityStatus::WalledGarden);
    });
  }

  void OnDeliver() override {
    if (running && !probeInFlight && Now() + 1e-9 >= nextProbe) Probe();
  }
};

CheckerState& State() {
  return engine::Engine::Current()->System<CheckerState>();
}
}  // namespace

const char* ConnectivityStatusName(ConnectivityStatus s) {
  switch (s) {
    case ConnectivityStatus::PendingCheck:
      return "PendingCheck";
    case ConnectivityStatus::NoDNSConnection:
      return "NoDNSConnection";
    case ConnectivityStatus::WalledGarden:
      return "WalledGarden";
    case ConnectivityStatus::Connected:
      return "Connected";
  }
  return "PendingCheck";
}

void ConnectivityChecker::StartChecking(bool stopOnSuccess, bool interruptActiveChecks) {
  auto& s = State();
  s.running = true;
  s.stopOnSuccess = stopOnSuccess;
  // Without an interruption, a probe in flight is kept and its answer serves the new check.
  // Otherwise the higher generation disowns it.
  if (interruptActiveChecks || !s.probeInFlight) {
    s.probeInFlight = false;
    ++s.probeGeneration;
    s.nextProbe = s.Now();
  }
}

void ConnectivityChecker::StopChecking() {
  State().running = false;
}
ConnectivityStatus ConnectivityChecker::status() {
  return State().status;
}

int ConnectivityChecker::AddStatusChangedListener(std::function<void(ConnectivityStatus)> listener) {
  auto& s = State();
  int id = s.nextListener++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void ConnectivityChecker::RemoveStatusChangedListener(int id) {
  std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}

}  // namespace sdk
