// Requests that never reach the network: offline, and URLs the client refuses.
#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/http/http.h"
#include "engine/object.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class HttpOffline : public testsupport::EngineTest {};

TEST_F(HttpOffline, EveryRequestFailsInTheNextFrameWithAConnectionError) {
  Frames(1);
  Application::SetOffline(true);
  int calls = 0;
  uint64_t calledIn = 0;
  auto request =
      Http::Get("https://geo.example/json/?fields=status,message,countryCode", [&](HttpRequest& r) {
        ++calls;
        calledIn = Time::frameCount();
        EXPECT_TRUE(r.isDone());
      });
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), HttpResult::kInProgress);
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledIn, 2u);
  EXPECT_EQ(request->result(), HttpResult::kConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_NE(request->error().find("offline"), std::string::npos);

  auto http = engine_.trace().Select("http");
  ASSERT_EQ(http.size(), 2u);
  EXPECT_EQ(http[0]["event"].asString(), "request");
  EXPECT_EQ(http[0]["url"].asString(), "https://geo.example/json/?fields=***");
  EXPECT_EQ(http[1]["event"].asString(), "done");
  EXPECT_EQ(http[1]["result"].asString(), "connection-error");
  EXPECT_EQ(http[1]["status"].asInt(), 0);
  EXPECT_EQ(http[1]["frame"].asInt(), 2);
}

TEST_F(HttpOffline, OnlyHttpAndHttpsUrlsAreFetched) {
  const char* refused[] = {"",
                           "ftp://example.com/x",
                           "file:///etc/passwd",
                           "gopher://example.com",
                           "http:/x",
                           "http://",
                           "https:///path",
                           "javascript:alert(1)",
                           "example.com",
                           "http://exa mple.com",
                           "http://a\r\nHost: b",
                           "dict://127.0.0.1:11211/"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(Http::IsFetchableUrl(url));
    auto request = Http::Get(url);
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), HttpResult::kConnectionError);
    EXPECT_NE(request->error().find("not an http or https URL"), std::string::npos);
  }
  for (const char* url : {"http://example.com", "HTTPS://example.com/a?b=c#d", "http://127.0.0.1:8080/"})
    EXPECT_TRUE(Http::IsFetchableUrl(url)) << url;
}

TEST_F(HttpOffline, CredentialsAndQueryValuesInAUrlAreMaskedInTheTrace) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"https://user:secret@host.example/path?q=1", "https://***@host.example/path?q=***"},
      {"http://host.example/a@b", "http://host.example/a@b"},
      {"http://host.example?mail=a@b", "http://host.example?mail=***"},
      {"http://a@b@host.example", "http://***@host.example"},
      {"https://h.example/v1?key=AIzaSecret&token=t0k&empty=&flag",
       "https://h.example/v1?key=***&token=***&empty=&***"},
      {"https://h.example/p?&key=s#part?x=1", "https://h.example/p?&key=***#part?x=1"},
      {"https://h.example/p#frag?key=s", "https://h.example/p#frag?key=s"},
      {"market://details?id=com.fuelrun.game", "market://details?id=***"},
      {"not a url", "not a url"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Http::RedactedUrl(c.url), c.shown) << c.url;
  Application::SetOffline(true);
  Http::Get("https://user:secret@host.example/?key=hunter2");
  Frames(1);
  for (auto& r : engine_.trace().Select("http")) {
    EXPECT_EQ(r["url"].asString().find("secret"), std::string::npos);
    EXPECT_EQ(r["url"].asString().find("hunter2"), std::string::npos);
  }
}

TEST_F(HttpOffline, ARoutineAwaitsTheRequest) {
  struct Fetcher : Component {
    std::string outcome;
    uint64_t resumedIn = 0;
    void Start() override {
      StartRoutine([](Fetcher* self) -> Routine {
        auto request = Http::Get("http://geo.example/json/");
        co_await *request;
        self->outcome = HttpResultName(request->result());
        self->resumedIn = Time::frameCount();
      }(this));
    }
  };
  Application::SetOffline(true);
  auto* fetcher = GameObject::Create("fetcher")->AddComponent<Fetcher>();
  Frames(4);
  EXPECT_EQ(fetcher->outcome, "connection-error");
  // Requested in frame 1, delivered in frame 2, resumed in frame 3's routine slot.
  EXPECT_EQ(fetcher->resumedIn, 3u);
}

}  // namespace
