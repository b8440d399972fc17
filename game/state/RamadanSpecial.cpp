/*
 * Looks up the player's country over HTTP and shows one of two splash objects. Run builds the URL,
 * waits for the answer and parses it. Each of its paths ends in one call to Show, which gives the
 * two objects opposite states.
 */
#include "game/state/RamadanSpecial.h"

#include <algorithm>
#include <cctype>

#include "engine/engine.h"
#include "engine/http/http.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace game {

bool RamadanSpecial::IsCountryInList(std::string_view code) const {
  return std::find(countriesToCheck.begin(), countriesToCheck.end(), code) != countriesToCheck.end();
}

std::string RamadanSpecial::url() {
  std::string host = engine::Engine::Current()->settings().GetString("GeolocationHost", "");
  while (!host.empty() && host.back() == '/')
    host.pop_back();
  auto scheme = host.find("://");
  if (scheme == std::string::npos) return {};
  std::string s = host.substr(0, scheme);
  if (s != "http" && s != "https") return {};
  std::string rest = host.substr(scheme + 3);
  if (rest.empty()) return {};
  // Colons and brackets admit ports and IPv6 hosts; a slash, question mark or space makes the
  // result empty, and Run then skips the request.
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
          c == ']'))
      return {};
  return host + kPathAndQuery;
}

void RamadanSpecial::Show(bool special) {
  if (RamadanSplash) RamadanSplash->SetActive(special);
  if (SimpleSplash) SimpleSplash->SetActive(!special);
}

engine::Routine RamadanSpecial::Run() {
  std::string target = url();
  if (target.empty()) {
    engine::Log::Info("Country lookup skipped: no geolocation host is set");
    Show(false);
    co_return;
  }
  auto request = engine::Http::Get(target);
  co_await *request;
  if (request->result() != engine::HttpResult::kSuccess) {
    Show(false);
    co_return;
  }
  CountryData data;
  // An answer that is not a JSON object leaves the code empty: the simple splash.
  engine::json::OverwriteFromText(data, request->text(), "CountryData");
  engine::Log::Info("Country code: " + data.countryCode);
  Show(IsCountryInList(data.countryCode));
}

}  // namespace game
