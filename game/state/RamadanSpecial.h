// Chooses the splash artwork from the player's country: the special one for the countries
// of the list, the simple one otherwise (and whenever the lookup fails).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace game {

class RamadanSpecial : public engine::Component {
 public:
  // The geolocation answer, filled by field name.
  struct CountryData {
    std::string status, message, countryCode;
    template <class V>
    void Visit(V& v) {
      v("status", status);
      v("message", message);
      v("countryCode", countryCode);
    }
  };

  engine::Handle<engine::GameObject> RamadanSplash, SimpleSplash;
  // The query is fixed; the service's scheme, host and port are the setting "GeolocationHost".
  static constexpr const char* kPathAndQuery = "/json/?fields=status,message,countryCode";
  const std::vector<std::string> countriesToCheck{"SA", "PH", "AE", "MA", "MY", "KW",
                                                  "OM", "PK", "LB", "QA", "BH"};

  // Exact, case-sensitive match against countriesToCheck.
  bool IsCountryInList(std::string_view code) const;
  // The request's URL, or empty when no host is configured or the host is not a plain
  // http(s)://host[:port] (anything after it would change what is asked).
  static std::string url();

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run();
  void Show(bool special);
};

}  // namespace game
