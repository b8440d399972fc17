// Stand-in for the remote-configuration service with anonymous sign-in. The fetched
// document comes from the setting "RemoteConfigSource": an http:// or https:// URL (fetched
// with the engine's HTTP GET), a file path, or, when empty, content/remote_config.json.
// Every call answers on the main thread in a later frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace sdk {

// The outcome of one asynchronous service call.
struct ServiceOperation {
  bool done = false;
  bool ok = false;
  std::string error;
};
using ServiceOp = std::shared_ptr<ServiceOperation>;

// The app's configuration as last fetched.
struct RuntimeConfig {
  engine::json::Value config = engine::json::Object{};
  std::string origin;  // where it came from (the URL is shown without credentials)
  // The member `key` as JSON text: a string member is taken as JSON text already, an object
  // or array is written out; anything else (or a missing member) gives `fallback`.
  std::string GetJson(std::string_view key, std::string_view fallback) const;
};

struct ConfigResponse {
  bool ok = false;
  std::string origin;
  std::string error;
};

class RemoteConfigService {
 public:
  static bool servicesInitialized();
  static ServiceOp InitializeServices();
  static bool isSignedIn();
  // Creates the player id once and keeps it in the data directory.
  static ServiceOp SignInAnonymously();
  static std::string playerId();
  // Initialised and signed in.
  static bool available();

  using FetchCompleted = std::function<void(const ConfigResponse&)>;
  static int SubscribeFetchCompleted(FetchCompleted listener);
  static void UnsubscribeFetchCompleted(int id);
  // Listeners hear every fetch that brought a configuration, before the operation completes.
  static ServiceOp FetchConfigs(const engine::json::Value& userAttributes,
                                const engine::json::Value& appAttributes);
  static const RuntimeConfig& appConfig();
};

}  // namespace sdk
