// Remote values fetched over HTTP from a local server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/settings.h"
#include "sdk/analytics/Firebase.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

using namespace sdk;

namespace {

// Runs a local server with one good and one failing address, and fetches from it through the same
// setting that can also name a file.
class FirebaseOverHttp : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    server_.server().Get("/values", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"adTimer": 7, "variationB": "yes"})", "application/json");
    });
    server_.server().Get("/missing",
                         [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    base_ = server_.Start();
  }
  // Starts one fetch and runs frames until its callback answers, 600 at most. The lifetime of 0
  // makes each call go to the server instead of the cache. If no answer comes, the expectation
  // fails and an empty task is returned, so that tasks[0] is not touched.
  FirebaseTask FetchFrom(const std::string& url) {
    engine_.settings().Set("FirebaseRemoteSource", url);
    std::vector<FirebaseTask> tasks;
    FirebaseRemoteConfig::FetchAsync(0, [&](const FirebaseTask& t) { tasks.push_back(t); });
    for (int i = 0; i < 600 && tasks.empty(); ++i)
      Frames(1);
    EXPECT_EQ(tasks.size(), 1u);
    return tasks.empty() ? FirebaseTask{} : tasks[0];
  }
  testsupport::LocalHttpServer server_;
  std::string base_;
};

TEST_F(FirebaseOverHttp, ValuesComeFromTheUrlAndAnErrorStatusIsAFailedFetch) {
  EXPECT_FALSE(FetchFrom(base_ + "/values").isFaulted);
  bool activated = false;
  FirebaseRemoteConfig::ActivateAsync([&](const FirebaseTask&) { activated = true; });
  // Activation answers through a callback too, so frames have to run before its values can be
  // read.
  Seconds(0.5);
  ASSERT_TRUE(activated);
  EXPECT_EQ(FirebaseRemoteConfig::GetValue("adTimer").DoubleValue(), 7);
  // The text "yes" reads as true, just like a JSON true.
  EXPECT_TRUE(FirebaseRemoteConfig::GetValue("variationB").BooleanValue());

  // The server does answer here; the 404 status alone makes the task faulted.
  FirebaseTask failed = FetchFrom(base_ + "/missing");
  EXPECT_TRUE(failed.isFaulted);
  EXPECT_EQ(FirebaseRemoteConfig::lastFetchStatus(), LastFetchStatus::Failure);
}

TEST_F(FirebaseOverHttp, CredentialsInTheUrlNeverReachTheRecords) {
  std::string url = "http://user:s3cret@" + base_.substr(7) + "/values";
  // The result does not matter here; the fetch is made for the records it leaves behind.
  FetchFrom(url);
  for (auto& r : engine_.trace().records())
    EXPECT_EQ(engine::json::Write(r).find("s3cret"), std::string::npos);
}

}  // namespace
