/*
 * Carries out GET requests on a worker thread and brings each answer back to the main thread as a
 * delivery. Get reads the settings, checks the URL, announces the delivery and queues a Job; the
 * worker in HttpSystem turns the Job into a Transfer, drives it through curl's multi interface and
 * delivers an HttpResponse, which Complete stores before it calls the callback. The mutex covers
 * just the incoming queue and the stop flag. Refused and replayed requests are announced in the
 * same way but are not queued for the worker.
 */
#include "engine/http/http.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/dynamic_library.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/worker/deliveries.h"

namespace engine {

// An answer comes from outside the game: a session recording keeps it whole, and a replay
// answers the request from there without going on the network.
template <>
struct DeliveryCodec<HttpResponse> {
  static constexpr bool kRecorded = true;
  // The result is stored as the enumerator's number, so reordering HttpResult would change what
  // existing recordings mean.
  static json::Value Encode(const HttpResponse& r) {
    return json::Object{
        {"result", static_cast<int>(r.result)}, {"status", r.status}, {"body", r.body}, {"error", r.error}};
  }
  static bool Decode(const json::Value& v, HttpResponse& r) {
    int64_t result = v["result"].asInt(-1);
    // Accepts 1 to 3 only: 0 is kInProgress, which would complete a request without an outcome.
    if (result < static_cast<int>(HttpResult::kSuccess) ||
        result > static_cast<int>(HttpResult::kProtocolError))
      return false;
    r.result = static_cast<HttpResult>(result);
    r.status = static_cast<long>(v["status"].asInt());
    r.body = v["body"].asString();
    r.error = v["error"].asString();
    return true;
  }
};

namespace {
constexpr double kDefaultConnectTimeoutSeconds = 10;
constexpr double kDefaultTimeoutSeconds = 20;
constexpr double kDefaultLatencySeconds = 0.1;
constexpr double kDefaultDeliveryTimeoutSeconds = 60;
// Beyond curl's own time-outs: the guard only catches a worker that is truly stuck.
constexpr double kGuardMarginSeconds = 10;
constexpr long kMaxRedirects = 5;
// The longest either curl time-out may be: ten minutes is already past any player's patience.
constexpr double kMaxTimeoutSeconds = 600;

// libcurl, opened by the first request: with its TLS, name-lookup and compression libraries
// it is a quarter of what the binary would otherwise load at every start, offline runs and
// subcommands included.
// clang-format off
#define FUELRUN_CURL_FUNCTIONS(X) \
  X(easy_cleanup) \
  X(easy_getinfo) \
  X(easy_init) \
  X(easy_setopt) \
  X(easy_strerror) \
  X(global_init) \
  X(multi_add_handle) \
  X(multi_cleanup) \
  X(multi_info_read) \
  X(multi_init) \
  X(multi_perform) \
  X(multi_poll) \
  X(multi_remove_handle) \
  X(multi_wakeup)
// clang-format on
struct CurlLibrary {
  DynamicLibrary library{"libcurl.so.4"};
#define FUELRUN_DECLARE(name) decltype(&curl_##name) name = nullptr;
  // Each pointer takes its type from the declaration in curl.h, while its address is bound at run
  // time. One entry in the list above adds both the member and its binding.
  FUELRUN_CURL_FUNCTIONS(FUELRUN_DECLARE)
#undef FUELRUN_DECLARE
  CurlLibrary() {
#define FUELRUN_BIND(name) library.Bind(name, "curl_" #name);
    FUELRUN_CURL_FUNCTIONS(FUELRUN_BIND)
#undef FUELRUN_BIND
    if (library.usable()) global_init(CURL_GLOBAL_DEFAULT);
  }
};
#undef FUELRUN_CURL_FUNCTIONS

// Opened (and curl started) once per process, on the first call.
const CurlLibrary& Curl() {
  // Initialisation of a local static is thread-safe, and Enqueue makes its first call before it
  // starts a worker, so global_init has finished before that worker touches curl.
  static const CurlLibrary curl;
  return curl;
}

std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

HttpResponse Failure(std::string error) {
  HttpResponse r;
  r.result = HttpResult::kConnectionError;
  r.error = std::move(error);
  return r;
}

struct Job {
  std::string url;
  long connectMs = 0;
  long totalMs = 0;
  Delivery<HttpResponse> delivery;
};

// One transfer on the worker thread; only the worker touches it.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::string body;
  // Set when OnBody aborts a transfer. Curl then reports just a failed write, so Finish needs this
  // flag to name the size limit as the cause.
  bool tooLarge = false;
  char errors[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // The body never grows past kMaxBodyBytes, so the subtraction cannot wrap. With 8388600 bytes
  // held, a block of 8 still fits and a block of 9 aborts.
  if (n > Http::kMaxBodyBytes - t->body.size()) {
    t->tooLarge = true;
    return 0;  // anything but n aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

std::string TooLargeText() {
  return "the response is larger than " + std::to_string(Http::kMaxBodyBytes / (1024 * 1024)) + " MiB";
}

// Owns the worker thread and its curl multi handle; one per engine, started by the first request.
class HttpSystem : public EngineSystem {
 public:
  HttpSystem() = default;
  // The order matters: the flag is set first, the wake-up then cuts short the worker's poll, and
  // the multi handle is freed after the join because the worker uses it until it returns. If no
  // request ever started the worker, multi_ is null and curl is not opened here.
  ~HttpSystem() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (multi_) Curl().multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    if (multi_) Curl().multi_cleanup(multi_);
  }

  void Enqueue(Job job) {
    // This test takes no lock, so calls must come from one thread. When starting fails, multi_
    // stays null and the failure is delivered as this request's answer; the next request goes
    // through the same checks again.
    if (!multi_) {
      if (!Curl().library.usable()) {
        job.delivery.Deliver(Failure("the HTTP client could not start: " + Curl().library.error()));
        return;
      }
      multi_ = Curl().multi_init();
      if (!multi_) {
        job.delivery.Deliver(Failure("the HTTP client could not start"));
        return;
      }
      thread_ = std::thread([this] { Run(); });
    }
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(job));
    }
    Curl().multi_wakeup(multi_);
  }

 private:
  void Run() {
    pthread_setname_np(pthread_self(), "fuelrun-http");
    std::vector<std::unique_ptr<Transfer>> active;
    while (true) {
      std::vector<Job> fresh;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // The swap empties the queue under a short lock. Begin then runs without it, so curl's
        // set-up work does not hold up Enqueue.
        fresh.swap(incoming_);
      }
      for (auto& job : fresh)
        Begin(std::move(job), active);
      int running = 0;
      Curl().multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* m = Curl().multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        // The handle and code are copied out first, because removing the handle in End invalidates
        // the message m points to.
        CURL* easy = m->easy_handle;
        CURLcode code = m->data.result;
        auto it = std::find_if(active.begin(), active.end(), [easy](auto& t) { return t->easy == easy; });
        if (it == active.end()) continue;
        // Finish comes before End because it still asks the easy handle for the status.
        Finish(**it, code);
        End(**it);
        active.erase(it);
      }
      // Transfers nobody waits for any more (given up, or the engine is going) stop here.
      std::erase_if(active, [this](auto& t) {
        if (!t->job.delivery.abandoned()) return false;
        End(*t);
        return true;
      });
      // Sleeps until a socket is ready, a wake-up comes or 250 ms pass. A wake-up sent before the
      // poll begins still ends it, so a job queued in between does not wait. The time bound lets
      // the loop notice abandoned transfers even when no data moves.
      Curl().multi_poll(multi_, nullptr, 0, 250, nullptr);
    }
    // The easy handles have to leave the multi handle before the destructor frees it. These
    // transfers end without a call to Deliver.
    for (auto& t : active)
      End(*t);
  }

  void Begin(Job job, std::vector<std::unique_ptr<Transfer>>& active) {
    // Kept on the heap because curl holds pointers to the Transfer and its errors buffer. When
    // active grows or erases an entry, just the unique_ptrs move.
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    CURL* e = Curl().easy_init();
    if (!e) {
      t->job.delivery.Deliver(Failure("the HTTP client could not start a transfer"));
      return;
    }
    t->easy = e;
    Curl().easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    // Stops curl from using signals for its time-outs, which would affect the whole process and
    // not just this thread.
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->job.connectMs);
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, t->job.totalMs);
    // Refuses a body whose announced length is over the limit before it is downloaded; OnBody
    // counts the bytes that arrive, which also covers answers that announce no length.
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Http::kMaxBodyBytes));
    Curl().easy_setopt(e, CURLOPT_USERAGENT, "fuelrun");
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errors);
    if (Curl().multi_add_handle(multi_, e) != CURLM_OK) {
      t->job.delivery.Deliver(Failure("the HTTP client could not start a transfer"));
      Curl().easy_cleanup(e);
      return;
    }
    active.push_back(std::move(t));
  }

  // An error status such as 404 still arrives as CURLE_OK, so the status decides between success
  // and protocol error, and the body is kept for both. A connection error can carry a nonzero
  // status: a 200 answer that outgrows the limit ends as kConnectionError with status 200 and an
  // empty body.
  static void Finish(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code == CURLE_OK) {
      r.body = std::move(t.body);
      if (status >= 400) {
        r.result = HttpResult::kProtocolError;
        r.error = "HTTP error " + std::to_string(status);
      } else {
        r.result = HttpResult::kSuccess;
      }
    } else {
      r.result = HttpResult::kConnectionError;
      if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        r.error = TooLargeText();
      else if (t.errors[0])
        r.error = t.errors;
      else
        r.error = Curl().easy_strerror(code);
    }
    t.job.delivery.Deliver(std::move(r));
  }

  // Curl requires an easy handle to be removed from its multi handle before it is cleaned up.
  void End(Transfer& t) {
    Curl().multi_remove_handle(multi_, t.easy);
    Curl().easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  CURLM* multi_ = nullptr;  // set on the main thread before the worker starts
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Job> incoming_;  // guarded by mutex_
  bool stopping_ = false;      // guarded by mutex_
};

// Gives 1 to 600000. The lower bound matters because curl reads 0 as its own default for
// connecting and as no limit for the whole transfer.
long Milliseconds(double seconds) {
  return static_cast<long>(std::clamp(seconds, 0.001, kMaxTimeoutSeconds) * 1000);
}
}  // namespace

const char* HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::kInProgress:
      return "in-progress";
    case HttpResult::kSuccess:
      return "success";
    case HttpResult::kConnectionError:
      return "connection-error";
    case HttpResult::kProtocolError:
      return "protocol-error";
  }
  return "in-progress";
}

bool HttpRequest::Awaiter::await_suspend(Routine::Handle h) {
  // The lambda holds its own shared_ptr, so the request lives as long as the wait does. Returning
  // true leaves the routine suspended.
  detail::SetWait(h, {WaitKind::kUntil, 0, 0, [r = request] { return r->done_; }});
  return true;
}

void HttpRequest::Complete(HttpResponse response) {
  // The response and done_ are set before the callback runs, so it sees a finished request.
  response_ = std::move(response);
  done_ = true;
  if (Engine* e = Engine::Current()) {
    e->trace().Record("http", {{"url", Http::RedactedUrl(url_)},
                               {"event", "done"},
                               {"status", response_.status},
                               {"result", HttpResultName(response_.result)},
                               {"error", response_.error}});
  }
  if (onDone_) {
    // Moved out before the call, so the request no longer holds the callback and whatever it
    // captured, which may include a pointer to this request.
    auto fn = std::move(onDone_);
    onDone_ = nullptr;
    fn(*this);
  }
}

bool Http::IsFetchableUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  auto sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, sep))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(sep + 3);
  return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

std::string Http::RedactedUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  // user:password@ in the authority part.
  size_t rest = 0;
  if (auto sep = url.find("://"); sep != std::string_view::npos) {
    size_t start = sep + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = url.size();
    // Searches for the last '@', so a password that contains one is masked whole: "u:p@q@h"
    // becomes "***@h".
    size_t at = url.substr(start, end - start).rfind('@');
    if (at != std::string_view::npos) {
      out.append(url.substr(0, start)).append("***");
      rest = start + at;
    }
  }
  // Every query value: keys and tokens travel there as often as in the authority. Names stay,
  // so the trace still tells which request it was; a part without a name is masked whole.
  size_t query = url.find('?', rest);
  size_t fragment = url.find('#', rest);
  // A '?' after the '#' belongs to the fragment and starts no query.
  if (query == std::string_view::npos || (fragment != std::string_view::npos && fragment < query)) {
    out.append(url.substr(rest));
    return out;
  }
  size_t queryEnd = fragment == std::string_view::npos ? url.size() : fragment;
  out.append(url.substr(rest, query + 1 - rest));
  std::string_view params = url.substr(query + 1, queryEnd - query - 1);
  // Stepping past the final part sets pos to size + 1, which ends the loop. An empty query, or the
  // empty part after a trailing '&', gets one pass that adds nothing.
  for (size_t pos = 0; pos <= params.size();) {
    size_t amp = params.find('&', pos);
    if (amp == std::string_view::npos) amp = params.size();
    std::string_view part = params.substr(pos, amp - pos);
    size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      if (!part.empty()) out.append("***");
    } else {
      out.append(part.substr(0, eq + 1));
      if (eq + 1 < part.size()) out.append("***");
    }
    if (amp < params.size()) out.push_back('&');
    pos = amp + 1;
  }
  out.append(url.substr(queryEnd));
  return out;
}

std::shared_ptr<HttpRequest> Http::Get(std::string_view url, HttpRequest::Callback onDone) {
  Engine* e = Engine::Current();
  std::shared_ptr<HttpRequest> request(new HttpRequest(std::string(url), std::move(onDone)));
  std::string shown = RedactedUrl(url);
  e->trace().Record("http", {{"url", shown}, {"event", "request"}});

  const Settings& s = e->settings();
  // Clamped, so a setting of 1e10 s is a long wait and not an overflowing conversion; 0
  // means the default.
  double connect =
      s.GetDouble("HttpConnectTimeoutSeconds", kDefaultConnectTimeoutSeconds, 0, kMaxTimeoutSeconds);
  if (connect <= 0) connect = kDefaultConnectTimeoutSeconds;
  double total = s.GetDouble("HttpTimeoutSeconds", kDefaultTimeoutSeconds, 0, kMaxTimeoutSeconds);
  if (total <= 0) total = kDefaultTimeoutSeconds;
  double latency = s.GetDouble("HttpSimulatedLatencySeconds", kDefaultLatencySeconds, 0, kMaxTimeoutSeconds);
  // Stays above both curl limits, so curl's own time-out normally reports first. The defaults give
  // max(60, 20 + 10) = 60 s; a transfer limit of 120 s raises it to 130 s.
  double guard = std::max(
      s.GetDouble("DeliveryTimeoutSeconds", kDefaultDeliveryTimeoutSeconds, 0, kMaxDeliveryTimeoutSeconds),
      std::max(connect, total) + kGuardMarginSeconds);

  // Both closures hold the shared_ptr, which keeps the request alive until its outcome when the
  // caller drops its own.
  auto onArrive = [request](HttpResponse r) { request->Complete(std::move(r)); };
  auto onLost = [request, guard] {
    request->Complete(Failure("no answer within " + SecondsText(guard) + " s"));
  };
  DeliveryOptions options{"HTTP GET " + shown, guard};

  std::string refusal;
  if (Application::offline())
    refusal = "offline: no network connection";
  else if (!IsFetchableUrl(url))
    refusal = "not an http or https URL";
  if (!refusal.empty()) {
    // A refusal also travels as a delivery, with no simulated latency, so callers get their
    // completion in the same way as for a real answer.
    auto delivery = Deliveries::Announce<HttpResponse>(0, onArrive, onLost, std::move(options));
    delivery.Deliver(Failure(std::move(refusal)));
    return request;
  }

  auto delivery = Deliveries::Announce<HttpResponse>(latency, onArrive, onLost, std::move(options));
  // Tested after Announce, so a replay announces the same request as the recorded session did, yet
  // queues nothing and does not open curl.
  if (Deliveries::replaying()) return request;  // the recording holds the answer
  e->System<HttpSystem>().Enqueue(
      {std::string(url), Milliseconds(connect), Milliseconds(total), std::move(delivery)});
  return request;
}

}  // namespace engine
