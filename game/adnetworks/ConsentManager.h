// The two stored consent facts the ad networks need: whether the player is in the GDPR
// consent region (as the MAX SDK places them) and whether they granted every purpose that
// personalised ads need (as the consent platform stored it). The MAX adapter gathers them
// just before it sets up its ad formats. Main thread only.
#pragma once

#include <array>
#include <string>

namespace game {

class ConsentManager {
 public:
  // The TCF purposes personalised ads need, in the order they are examined.
  static constexpr std::array<int, 7> kPurposes = {1, 2, 3, 4, 7, 9, 10};

  // Stores isEurArea from the MAX SDK's consent-flow geography and isPersonalized from the
  // stored purposes (false outside the region), and logs both. Overwrites both keys each time.
  static void GatherConsent();
  // One digit per purpose of kPurposes: '1' stored and granted, '0' denied or not stored;
  // stores isPersonalized = all seven granted. Returns the digits.
  static std::string CheckPurpose();

  // "Consent_isPersonalized" and "Consent_isEurArea": true only when stored as exactly 1.
  static bool isPersonalized();
  static void isPersonalized(bool value);
  static bool isEurArea();
  static void isEurArea(bool value);
};

}  // namespace game
