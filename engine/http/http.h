// HTTP GET for the game: asynchronous, answered on the main thread in a later frame.
//
//   auto request = Http::Get(host + "/json/?fields=status,message,countryCode");
//   co_await *request;                        // in a routine; or poll isDone(), or pass a callback
//   if (request->result() == HttpResult::kSuccess) Use(request->text());
//
// The transfer runs on a worker thread (libcurl); its completion reaches the main thread
// through Deliveries in the frame's delivery step, no earlier than "HttpSimulatedLatencySeconds"
// (default 0.1) of unscaled time after the request, so headless runs repeat exactly. Settings:
// "HttpConnectTimeoutSeconds" (default 10) and "HttpTimeoutSeconds" (whole transfer, default 20),
// each at most 600 (a larger value is clamped, with a warning).
// Under the offline switch, and for anything but an http:// or https:// URL, a request fails
// at once, with a connection error, in the next frame, and nothing goes out on the network.
// Redirects are followed (at most 5, to http and https only). Bodies larger than
// Http::kMaxBodyBytes fail as connection errors. Each request and completion is recorded
// in the trace (kind "http").
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine.h"

namespace engine {

enum class HttpResult {
  kInProgress,
  kSuccess,
  kConnectionError,  // no answer: refused, unreachable, timed out, offline, not an http(s) URL, too large
  kProtocolError,    // the server answered with an HTTP error status (400 and above)
};
// "in-progress", "success", "connection-error", "protocol-error" (the trace's words).
const char* HttpResultName(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::kInProgress;
  long status = 0;    // the HTTP status code; 0 when no answer came
  std::string body;   // the answer's body (also for error statuses); empty after a connection error
  std::string error;  // what went wrong; empty on success
};

// One GET, made by Http::Get. Main thread only.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Callback = std::function<void(HttpRequest&)>;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  // False until the completion has been delivered on the main thread.
  bool isDone() const { return done_; }
  // The fields below read kInProgress / 0 / empty until isDone.
  HttpResult result() const { return response_.result; }
  long responseCode() const { return response_.status; }
  const std::string& text() const { return response_.body; }
  const std::string& error() const { return response_.error; }
  const HttpResponse& response() const { return response_; }

  // co_await *request: resumes in the routine slot of the first frame after it is done.
  // The awaiter is an object of its own because g++ 12 copies an awaited lvalue.
  struct Awaiter {
    std::shared_ptr<HttpRequest> request;
    bool await_ready() const noexcept { return request->done_; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() { return {shared_from_this()}; }

 private:
  friend struct Http;
  HttpRequest(std::string url, Callback onDone) : url_(std::move(url)), onDone_(std::move(onDone)) {}
  void Complete(HttpResponse response);

  std::string url_;
  Callback onDone_;
  HttpResponse response_;
  bool done_ = false;
};

struct Http {
  static constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;

  // Main thread. Starts a GET of `url`; `onDone` (optional) runs on the main thread once, when
  // the completion is delivered, before routines awaiting the request resume. The request
  // completes even if the caller drops its pointer; keep Handles, not raw pointers, in onDone.
  static std::shared_ptr<HttpRequest> Get(std::string_view url, HttpRequest::Callback onDone = {});
  // Any thread. True for an http:// or https:// URL with a host part and no control characters or spaces.
  static bool IsFetchableUrl(std::string_view url);
  // Any thread. The URL as it may be written to the trace, the log and the back-end files:
  // user:password@ becomes ***@ and every query value *** (names kept: "?key=***&v=***").
  static std::string RedactedUrl(std::string_view url);
};

}  // namespace engine
