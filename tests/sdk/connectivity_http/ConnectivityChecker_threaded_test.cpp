/*
 * Checks how ConnectivityChecker turns the answer of a probe address into a status, and how often
 * it asks. A local server plays the open network and the login portal. The fixture's Probe() sets
 * the address, starts checking and runs half a second of frames before reading the status.
 * Addresses and expectations travel through the engine's settings, so they are set before
 * StartChecking.
 */
#include "sdk/connectivity/ConnectivityChecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/settings.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

using sdk::ConnectivityChecker;
using sdk::ConnectivityStatus;

namespace {

class Connectivity : public testsupport::EngineTest {
 protected:
  Connectivity() {
    server_.server().Get("/generate_204",
                         [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.server().Get("/portal", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>Please log in to the hotel network</html>", "text/html");
    });
    base_ = server_.Start();
    // One second between probes keeps the repeat test short and is still longer than the half
    // second that Probe() waits.
    engine_.settings().Set("ConnectivityIntervalSeconds", 1);
  }
  // Starts checking afresh for `url`. Half a second is less than the interval of 1 second, so the
  // status read comes from the first probe of this start.
  ConnectivityStatus Probe(const std::string& url) {
    engine_.settings().Set("ConnectivityProbeUrl", url);
    ConnectivityChecker::StartChecking(false, true);
    Seconds(0.5);
    return ConnectivityChecker::status();
  }
  testsupport::LocalHttpServer server_;
  std::string base_;
};

TEST_F(Connectivity, StatusesFollowWhatTheProbeFinds) {
  std::vector<ConnectivityStatus> heard;
  ConnectivityChecker::AddStatusChangedListener([&](ConnectivityStatus s) { heard.push_back(s); });
  EXPECT_EQ(ConnectivityChecker::status(), ConnectivityStatus::PendingCheck);
  EXPECT_EQ(Probe(base_ + "/generate_204"), ConnectivityStatus::Connected);
  // The portal answers 200 with a page where an empty 204 is expected: something replied, but not
  // the probe's target.
  EXPECT_EQ(Probe(base_ + "/portal"), ConnectivityStatus::WalledGarden);
  // Port 1 on the own machine normally has no listener, so the connection is refused at once and
  // no outside network is needed.
  EXPECT_EQ(Probe("http://127.0.0.1:1/generate_204"), ConnectivityStatus::NoDNSConnection);
  engine::Application::SetOffline(true);
  // The server would answer this address with 204, as it did above; the offline switch alone makes
  // the probe fail.
  EXPECT_EQ(Probe(base_ + "/generate_204"), ConnectivityStatus::NoDNSConnection);
  engine::Application::SetOffline(false);
  EXPECT_EQ(Probe(base_ + "/generate_204"), ConnectivityStatus::Connected);
  // Five probes give four calls because the listener hears changes: the offline probe repeats
  // NoDNSConnection and is not announced. The initial PendingCheck is not announced either.
  EXPECT_EQ(heard, (std::vector<ConnectivityStatus>{
                       ConnectivityStatus::Connected, ConnectivityStatus::WalledGarden,
                       ConnectivityStatus::NoDNSConnection, ConnectivityStatus::Connected}));
}

// A probe page that answers 200 with a known text: only that text proves the way out is
// open; a portal that answers 200 with its login page is a walled garden.
TEST_F(Connectivity, AnExpectedBodyMustBeInTheAnswer) {
  server_.server().Get("/probe", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>Success</html>", "text/html");
  });
  // Both pages answer 200, so with this setting the status no longer tells them apart and the body
  // has to decide.
  engine_.settings().Set("ConnectivityExpectedStatus", 200);
  engine_.settings().Set("ConnectivityExpectedBody", "Success");
  EXPECT_EQ(Probe(base_ + "/probe"), ConnectivityStatus::Connected);
  EXPECT_EQ(Probe(base_ + "/portal"), ConnectivityStatus::WalledGarden);
}

TEST_F(Connectivity, ProbesRepeatAtTheirInterval) {
  std::atomic<int> hits = 0;  // counted on the server's thread
  server_.server().Get("/count", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.status = 204;
  });
  engine_.settings().Set("ConnectivityProbeUrl", base_ + "/count");
  ConnectivityChecker::StartChecking(false, true);
  // Stopping halfway between two probes keeps the count clear of rounding: the fourth falls at 3 s
  // and the next would be due at 4 s.
  Seconds(3.5);
  EXPECT_EQ(hits.load(), 4);  // at 0, 1, 2 and 3 s
  // The new start probes at once, which is the fifth hit. With true as its first argument it ends
  // at that success; repeating every second would have added more hits during the next 3 seconds.
  ConnectivityChecker::StartChecking(true, true);
  Seconds(3);
  EXPECT_EQ(hits.load(), 5);  // stops after its first success
}

}  // namespace
