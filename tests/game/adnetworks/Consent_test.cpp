// Consent: the form in the consent region, what Firebase, Adjust and MAX are told, and the
// two stored facts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/adnetworks/ConsentManager.h"
#include "game/adnetworks/GDPRWork.h"
#include "game/adnetworks/MaxFixture.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/FirebaseHandler.h"
#include "sdk/consent/UserMessagingPlatform.h"

namespace maxtest {
namespace {

using engine::PlayerPrefs;

// A test first calls Service to script the consent platform, then Launch to play the start of the
// game. What each SDK was told is then read back from the trace as short strings, and the stored
// facts from PlayerPrefs.
class Consent : public MaxTest {
 protected:
  // The consent service for a device in or out of the region, the player's scripted choice.
  void Service(const std::string& region, const std::string& choice, engine::json::Object extra = {}) {
    engine::json::Object sim{
        {"Region", region}, {"Choice", choice}, {"LatencySeconds", 0.1}, {"ChoiceSeconds", 0.2}};
    // Extra entries are appended after the four defaults and do not replace them, so callers pass
    // keys that are not already there.
    for (auto& kv : extra)
      sim.push_back(kv);
    engine_.settings().Set("ConsentSimulation", sim);
  }
  // A launch: the analytics handlers, the consent form's object, then MAX started.
  void Launch() {
    // The analytics handlers are created before GDPRWork, so they exist when the form's outcome is
    // passed on to them.
    engine::GameObject::Create("FirebaseHandler")->AddComponent<game::FirebaseHandler>();
    engine::GameObject::Create("AdjustHandler")->AddComponent<game::AdjustHandler>();
    gdpr_ = engine::GameObject::Create("GDPRWork")->AddComponent<game::GDPRWork>();
    Frames(1);
    max().InitializeAppLovin();
    // Covers the 0.1 s latency and the 0.2 s the player takes to choose several times over.
    Seconds(2);
  }
  // What Firebase and Adjust were told, one line per call.
  std::vector<std::string> Firebase() const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("analytics"))
      if (r["backend"].asString() == "Firebase" && r["type"].asString() == "consent")
        out.push_back(r["params"]["AnalyticsStorage"].asString() + " " + r["params"]["AdStorage"].asString() +
                      " " + r["params"]["AdUserData"].asString() + " " +
                      r["params"]["AdPersonalization"].asString());
    return out;
  }
  std::vector<std::string> Adjust() const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("analytics"))
      if (r["backend"].asString() == "Adjust" && r["type"].asString() == "thirdpartysharing") {
        // The line reads eea, ad_personalization, ad_user_data, so "1 0 0" is a player in the
        // region who refused both uses.
        const auto& g = r["params"]["granular"]["google_dma"];
        out.push_back(g["eea"].asString() + " " + g["ad_personalization"].asString() + " " +
                      g["ad_user_data"].asString());
      }
    return out;
  }
  std::string MaxConsent() const {
    // Takes the last record, since the latest consent is the one in force, and gives an empty
    // string when MAX was told nothing.
    auto c = Sdk("consent");
    return c.empty() ? "" : c.back();
  }
  // The consent facts are logged through the game's hub, or the log without one.
  bool InLog(const std::string& line) const {
    auto texts = LogTexts();
    return Logged(line) || std::find(texts.begin(), texts.end(), line) != texts.end();
  }
  game::GDPRWork* gdpr_ = nullptr;
};

// One case: what the device has stored and where it is, then the facts and the consent that must
// follow.
struct FactsRow {
  const char* name;
  const char* region;
  std::optional<std::string> stored;  // the consent platform's purpose digits, from purpose 1
  const char* digits;                 // the seven examined, or "" when not examined
  int eurArea, personalized;
  const char* maxConsent;
};
// The seven examined are purposes 1, 2, 3, 4, 7, 9 and 10. "11110010100" has a 0 in tenth place,
// giving "1111110" and no personalisation; "11110010110" has all seven set though 5, 6, 8 and 11
// are 0. With nothing stored, all seven count as 0.
const FactsRow kFacts[] = {
    {"OutsideTheRegionWhateverWasStored", "Other", "11111111111", "", 0, 0, "granted"},
    {"Purpose10Denied", "EEA", "11110010100", "1111110", 1, 0, "denied"},
    {"NothingStored", "EEA", std::nullopt, "0000000", 1, 0, "denied"},
    {"AllSevenGranted", "EEA", "11110010110", "1111111", 1, 1, "granted"},
};

class ConsentFacts : public Consent, public ::testing::WithParamInterface<FactsRow> {};

// The MAX set-up gathers both facts from what is stored (no form: the status is Obtained or
// not required) and tells the SDK the consent they give.
TEST_P(ConsentFacts, StoredFromTheRegionAndThePurposes) {
  const FactsRow& r = GetParam();
  // Both facts start at 1, so a row that expects 0 passes just when the launch has written it.
  PlayerPrefs::SetInt("Consent_isEurArea", 1);
  PlayerPrefs::SetInt("Consent_isPersonalized", 1);
  if (r.stored) PlayerPrefs::SetString(sdk::ump::TcfStore::kPurposeConsents, *r.stored);
  // With no form available, the scripted "accept-all" cannot overwrite the stored purposes under
  // test.
  Service(r.region, "accept-all", {{"FormAvailable", false}});
  Launch();
  EXPECT_EQ(PlayerPrefs::GetInt("Consent_isEurArea", -1), r.eurArea);
  EXPECT_EQ(PlayerPrefs::GetInt("Consent_isPersonalized", -1), r.personalized);
  // An empty digits string starts with the terminator, so the right side is false: outside the
  // region no purpose line may be logged.
  EXPECT_EQ(InLog(std::string("Consent AquiredPurpose : ") + r.digits), *r.digits != 0);
  EXPECT_TRUE(InLog(std::string("isPersonalized = ") + (r.personalized ? "True" : "False") +
                    ", isEurArea = " + (r.eurArea ? "True" : "False")));
  EXPECT_EQ(MaxConsent(), std::string("  ") + r.maxConsent);
  EXPECT_EQ(sdk::max::MaxSdk::HasUserConsent(), std::string(r.maxConsent) == "granted");
}
INSTANTIATE_TEST_SUITE_P(Rows, ConsentFacts, ::testing::ValuesIn(kFacts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Consent, OutsideTheRegionTheFormLoadsButIsNotShownAndNothingIsSent) {
  Service("Other", "accept-all");
  Launch();
  // The form is loaded even here, so the empty form-show list below means it was held back, not
  // that the service was never reached.
  EXPECT_EQ(Sdk("load", "UMP").size(), 1u);
  EXPECT_TRUE(Sdk("form-show", "UMP").empty());
  EXPECT_TRUE(Firebase().empty());
  EXPECT_TRUE(Adjust().empty());
  EXPECT_EQ(sdk::ump::ConsentInformation::GetConsentStatus(), sdk::ump::ConsentStatus::NotRequired);
  EXPECT_EQ(MaxConsent(), "  granted") << "consent is not required there";
}

// The signals each SDK gets, for a player who accepts and one who refuses.
TEST_F(Consent, APlayerWhoRefusesIsToldAsRefusingToEverySdk) {
  Service("EEA", "reject-all");
  Launch();
  EXPECT_EQ(Sdk("form-show", "UMP").size(), 1u) << "obtained once chosen: not shown again";
  // All eleven purposes are stored as 0, and the lists below hold one entry each because the form
  // closed once.
  EXPECT_EQ(PlayerPrefs::GetString(sdk::ump::TcfStore::kPurposeConsents), "00000000000");
  EXPECT_EQ(Firebase(), std::vector<std::string>{"Denied Denied Denied Denied"});
  EXPECT_EQ(Adjust(), std::vector<std::string>{"1 0 0"});
  // The field holds the character '0', not the number.
  EXPECT_EQ(gdpr_->ispersonlizd, '0');
  EXPECT_EQ(MaxConsent(), "  denied");
}

TEST_F(Consent, APlayerWhoAcceptsAllIsPersonalisedEverywhere) {
  Service("EEA", "accept-all");
  Launch();
  EXPECT_EQ(Firebase(), std::vector<std::string>{"Granted Granted Granted Granted"});
  EXPECT_EQ(Adjust(), std::vector<std::string>{"1 1 1"});
  EXPECT_EQ(gdpr_->ispersonlizd, '1');
  EXPECT_EQ(MaxConsent(), "  granted");
  EXPECT_EQ(PlayerPrefs::GetInt("Consent_isPersonalized"), 1);
}

TEST_F(Consent, SomePurposesGrantedIsNotPersonalised) {
  // Six of the seven examined purposes are granted and 10 is missing. That single gap turns every
  // signal to refused, including those whose own purposes were granted.
  Service("EEA", "1 2 3 4 7 9");
  Launch();
  EXPECT_EQ(Firebase(), std::vector<std::string>{"Denied Denied Denied Denied"});
  EXPECT_EQ(Adjust(), std::vector<std::string>{"1 0 0"});
  EXPECT_TRUE(InLog("Consent AquiredPurpose : 1111110"));
}

// Closed without a choice, the status stays Required: shown once more, then left alone.
TEST_F(Consent, AFormStillRequiredIsShownTwiceNotForEver) {
  Service("EEA", "dismiss");
  Launch();
  // Three more seconds give a third showing time to appear if the limit of two did not hold.
  Seconds(3);
  EXPECT_EQ(Sdk("form-show", "UMP").size(), 2u);
  EXPECT_EQ(Firebase().size(), 2u) << "each close is passed on, the second replacing the first";
  EXPECT_EQ(Adjust().size(), 2u);
  // One load at the start and one after each of the two closes make three, but the third form is
  // not shown.
  EXPECT_EQ(Sdk("load", "UMP").size(), 3u) << "loaded after each close";
}

TEST_F(Consent, AnErrorOfTheServiceEndsTheChainSilently) {
  // The expected counts tell how far the chain gets: an update error stops it before the load,
  // while load and show errors leave one load record and no form-show record.
  struct Row {
    const char* key;
    size_t loads, shows;
  } rows[] = {{"UpdateErrorCode", 0, 0}, {"LoadErrorCode", 1, 0}, {"ShowErrorCode", 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    // Each row gets an engine of its own beside the fixture's, so its trace holds the records of
    // that row alone. The trace must be kept in memory for Select to find them.
    engine::Engine engine;
    engine.trace().KeepInMemory(true);
    // Removes the purposes stored earlier, so that no row starts from an answer already given.
    engine::PlayerPrefs::DeleteKey(sdk::ump::TcfStore::kPurposeConsents);
    engine.settings().Set("ConsentSimulation",
                          engine::json::Object{{"Region", "EEA"}, {r.key, 3}, {"LatencySeconds", 0.1}});
    game::ThreadDispatcher::Initialize();
    engine::GameObject::Create("FirebaseHandler")->AddComponent<game::FirebaseHandler>();
    engine::GameObject::Create("AdjustHandler")->AddComponent<game::AdjustHandler>();
    engine::GameObject::Create("GDPRWork")->AddComponent<game::GDPRWork>();
    // 120 frames are 2 s of game time, ample against the 0.1 s latency.
    for (int i = 0; i < 120; ++i)
      engine.Frame(1.0 / 60);
    size_t loads = 0, shows = 0, consents = 0;
    for (auto& rec : engine.trace().Select("adsdk")) {
      loads += rec["event"].asString() == "load";
      shows += rec["event"].asString() == "form-show";
    }
    // Since the player never answered a form, no consent record may exist for any backend.
    for (auto& rec : engine.trace().Select("analytics"))
      consents += rec["type"].asString() == "consent";
    EXPECT_EQ(loads, r.loads);
    EXPECT_EQ(shows, r.shows);
    EXPECT_EQ(consents, 0u);
  }
}

}  // namespace
}  // namespace maxtest
