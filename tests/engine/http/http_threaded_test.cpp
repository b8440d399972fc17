// Real transfers against a local server on a random port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/http.h"
#include "engine/json.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class HttpServer : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.Get("/json/", [](const httplib::Request& req, httplib::Response& res) {
      std::string fields = req.get_param_value("fields");
      res.set_content(R"({"status":"success","countryCode":"PK","fields":")" + fields + "\"}",
                      "application/json");
    });
    // Answers after `ms` milliseconds of real time, or when the test ends.
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      int ms = std::stoi(req.get_param_value("ms"));
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; });
      res.set_content("slow " + std::to_string(ms), "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(Http::kMaxBodyBytes + 1, 'x'), "text/plain");
    });
    // No length up front: the limit must hold while the body streams in.
    server_.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        std::string chunk(1024 * 1024, 'y');
        for (int i = 0; i < 9 && sink.is_writable(); ++i)
          sink.write(chunk.data(), chunk.size());
        sink.done();
        return true;
      });
    });
    // One request per connection, so stopping never waits for idle keep-alive connections;
    // no Nagle delay, so small answers are not held back for an acknowledgement.
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() before the server loop runs is lost and the loop then never ends.
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Steps frames until the request is done (each frame waits for what is due, so few are needed).
  void Finish(const HttpRequest& r) {
    for (int i = 0; i < 10000 && !r.isDone(); ++i)
      Frames(1);
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
};

TEST_F(HttpServer, StatusesAndBodiesComeBackWithTheirKindOfResult) {
  struct Case {
    const char* path;
    HttpResult result;
    long status;
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {"/ok", HttpResult::kSuccess, 200, "hello", ""},
      {"/moved", HttpResult::kSuccess, 200, "hello", ""},
      {"/missing", HttpResult::kProtocolError, 404, "nope", "HTTP error 404"},
      {"/fail", HttpResult::kProtocolError, 500, "boom", "HTTP error 500"},
      {"/nothing-here", HttpResult::kProtocolError, 404, "", "HTTP error 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Http::Get(Url(c.path));
    Finish(*request);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.status);
    EXPECT_EQ(request->text(), c.body);
    EXPECT_EQ(request->error(), c.error);
  }
  auto done = engine_.trace().Select("http");
  ASSERT_EQ(done.size(), 10u);
  EXPECT_EQ(done[5]["event"].asString(), "done");
  EXPECT_EQ(done[5]["status"].asInt(), 404);
  EXPECT_EQ(done[5]["result"].asString(), "protocol-error");
  EXPECT_EQ(done[5]["url"].asString(), Url("/missing"));
}

TEST_F(HttpServer, TheCompletionArrivesAtTheSimulatedLatencyOrWhenTheServerAnswersWhicheverIsLater) {
  engine_.settings().Set("HttpSimulatedLatencySeconds", 0.1);
  Frames(1);
  auto fast = Http::Get(Url("/ok"));
  Frames(5);
  EXPECT_FALSE(fast->isDone());  // the answer is surely there by now, but not due before 0.1 s
  Frames(1);
  EXPECT_TRUE(fast->isDone());

  // The server takes 300 ms of real time: the due frame waits for it, so the clock still says 0.1 s.
  auto slow = Http::Get(Url("/slow?ms=300"));
  Frames(5);
  EXPECT_FALSE(slow->isDone());
  Frames(1);
  EXPECT_TRUE(slow->isDone());
  EXPECT_EQ(slow->text(), "slow 300");
}

TEST_F(HttpServer, CompletionsRunOnTheMainThreadInTheOrderTheyWereDue) {
  engine_.settings().Set("HttpSimulatedLatencySeconds", 0.0);
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> order;
  auto record = [&](HttpRequest& r) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    order.push_back(r.text());
  };
  // The first request is the slowest to answer and the last the quickest.
  Http::Get(Url("/slow?ms=150"), record);
  Http::Get(Url("/slow?ms=60"), record);
  Frames(1);
  Http::Get(Url("/slow?ms=1"), record);
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"slow 150", "slow 60", "slow 1"}));
}

TEST_F(HttpServer, APortNobodyListensOnIsAConnectionError) {
  // A bound socket that never listens: the port is ours and every connection is refused.
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  auto request = Http::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
  Finish(*request);
  close(sock);
  EXPECT_EQ(request->result(), HttpResult::kConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_FALSE(request->error().empty());
  EXPECT_TRUE(request->text().empty());
}

TEST_F(HttpServer, AServerThatTakesTooLongIsAConnectionErrorAfterTheTimeOut) {
  engine_.settings().Set("HttpTimeoutSeconds", 0.3);
  auto request = Http::Get(Url("/slow?ms=5000"));
  Finish(*request);
  EXPECT_EQ(request->result(), HttpResult::kConnectionError);
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(HttpServer, BodiesOverTheLimitFailWithAConnectionError) {
  for (const char* path : {"/big", "/stream"}) {
    SCOPED_TRACE(path);
    auto request = Http::Get(Url(path));
    Finish(*request);
    EXPECT_EQ(request->result(), HttpResult::kConnectionError);
    EXPECT_NE(request->error().find("larger than 8 MiB"), std::string::npos) << request->error();
    EXPECT_TRUE(request->text().empty());
  }
}

struct CountryData {
  std::string status, message, countryCode;
  template <class V>
  void Visit(V& v) {
    v("status", status);
    v("message", message);
    v("countryCode", countryCode);
  }
};

TEST_F(HttpServer, ARoutineAwaitsAnAnswerAndReadsItIntoARecord) {
  struct Splash : Component {
    std::string url, code;
    void Start() override {
      StartRoutine([](Splash* self) -> Routine {
        auto request = Http::Get(self->url);
        co_await *request;
        CountryData data;
        if (request->result() == HttpResult::kSuccess) json::OverwriteFromText(data, request->text());
        self->code = data.countryCode;
      }(this));
    }
  };
  auto* splash = GameObject::Create("RamadanSpecial")->AddComponent<Splash>();
  splash->url = Url("/json/?fields=status,message,countryCode");
  Seconds(0.5);
  EXPECT_EQ(splash->code, "PK");
}

TEST(HttpShutdown, TheEngineCanBeDestroyedWithRequestsInFlight) {
  Log::SetEcho(false);
  httplib::Server server;
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  server.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    res.set_content("late", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // A stop() before the server loop runs is lost and the loop then never ends.
  while (!server.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool called = false;
  auto start = std::chrono::steady_clock::now();
  {
    Engine engine;
    auto request =
        Http::Get("http://127.0.0.1:" + std::to_string(port) + "/hang", [&](HttpRequest&) { called = true; });
    Http::Get("http://127.0.0.1:" + std::to_string(port) + "/hang");
    engine.Frame(1.0 / 60);
  }
  // Leaving the engine stopped the worker without waiting for the server.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(called);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  server.stop();
  serving.join();
}

}  // namespace
