/*
 * Checks how RamadanSpecial picks one of two splash images from the country code that a
 * geolocation service answers, and which host settings it accepts for that service. The fixture
 * runs a local HTTP server, points the GeolocationHost setting at it and returns whatever body and
 * status the current case asks for. Choose plays one complete start of the component and reports
 * which splash came up.
 */
#include "game/state/RamadanSpecial.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "engine/settings.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

using game::RamadanSpecial;

namespace {

class Geolocation : public testsupport::EngineTest {
 protected:
  Geolocation() {
    server_.server().Get("/json/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);  // the server answers on its own thread
      // Keeps the requested fields for the test to check later; an absent parameter is recorded as
      // an empty string.
      query_ = req.params.count("fields") ? req.get_param_value("fields") : "";
      if (status_ != 200) {
        res.status = status_;
        return;
      }
      res.set_content(body_, "application/json");
    });
    // Start returns the address to call, so the setting is in place before a chooser is created.
    engine_.settings().Set("GeolocationHost", server_.Start());
  }
  // Runs a splash chooser against the server's answer; true when the special artwork showed.
  std::string Choose(const std::string& body, int status = 200) {
    body_ = body;
    status_ = status;
    auto* special = engine::GameObject::Create("RamadanSplash");
    auto* simple = engine::GameObject::Create("SimpleSplash");
    // Both begin switched off, so "none" can only mean that the chooser showed neither.
    special->SetActive(false);
    simple->SetActive(false);
    auto* chooser = engine::GameObject::Create("Splash")->AddComponent<RamadanSpecial>();
    chooser->RamadanSplash = special;
    chooser->SimpleSplash = simple;
    // Half a second of frames for the request to go out and its answer to be acted on.
    Seconds(0.5);
    std::string shown = special->activeSelf() ? "special" : simple->activeSelf() ? "simple" : "none";
    engine::Destroy(chooser->gameObject());
    engine::Destroy(special);
    engine::Destroy(simple);
    // One more frame, so that the destroyed objects are gone before the next case creates its own.
    Frames(1);
    return shown;
  }
  testsupport::LocalHttpServer server_;
  std::mutex mutex_;
  std::string body_, query_;
  int status_ = 200;
};

TEST_F(Geolocation, OnlyAnExactCodeOfTheListShowsTheSpecialSplash) {
  // The match is case-sensitive ("pk" fails), and each kind of bad answer falls back to the simple
  // splash: a failure message, text that isn't JSON, an array instead of an object, and a 404 even
  // though its body says PK.
  const struct {
    const char* body;
    int status;
    const char* shown;
  } cases[] = {
      {R"({"status":"success","countryCode":"PK"})", 200, "special"},
      {R"({"status":"success","countryCode":"pk"})", 200, "simple"},
      {R"({"status":"success","countryCode":"US"})", 200, "simple"},
      {R"({"status":"success","countryCode":"BH"})", 200, "special"},
      {R"({"status":"fail","message":"private range"})", 200, "simple"},
      {"not json at all", 200, "simple"},
      {R"(["PK"])", 200, "simple"},
      {R"({"countryCode":"PK"})", 404, "simple"},
  };
  for (auto c : cases)
    EXPECT_EQ(Choose(c.body, c.status), c.shown) << c.body << " " << c.status;
  std::lock_guard lock(mutex_);
  EXPECT_EQ(query_, "status,message,countryCode");
}

TEST_F(Geolocation, TheHostSettingCannotChangeThePathOrQuery) {
  // A usable host is http or https with no path, query or user part; a single trailing slash is
  // accepted. Anything else gives an empty url.
  const struct {
    const char* host;
    bool usable;
  } cases[] = {{"http://127.0.0.1:8080", true},
               {"https://geo.example", true},
               {"http://geo.example/", true},
               {"ftp://geo.example", false},
               {"http://geo.example/x?y=1", false},
               {"geo.example", false},
               {"", false},
               {"http://user@geo.example", false}};
  for (auto c : cases) {
    engine_.settings().Set("GeolocationHost", c.host);
    std::string url = RamadanSpecial::url();
    EXPECT_EQ(!url.empty(), c.usable) << c.host;
    if (!url.empty()) {
      // 40 is the length of the expected ending, so this compares the whole path and query
      // whatever the host is.
      EXPECT_EQ(url.substr(url.size() - 40), "/json/?fields=status,message,countryCode");
    }
  }
}

}  // namespace
