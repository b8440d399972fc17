/*
 * Answers the two steps of an in-app review, request and launch, with outcomes taken from the
 * settings. Each step picks its outcome first, then Impl::Call announces a delivery and posts a
 * job to the worker thread, which builds the result. A successful request carries a ticket that
 * the launch needs, so RequestReviewFlow comes first.
 */
#include "sdk/review/ReviewManager.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"

namespace sdk {

namespace {

void Record(const char* call, const ReviewResult& r) {
  engine::Engine::Current()->trace().Record(
      "review",
      {{"call", call}, {"ok", r.ok}, {"error", r.error}, {"ticket", static_cast<long long>(r.info.ticket)}});
}

// The service's answer for a call, decided on its thread from what the main thread copied.
ReviewResult Answer(const std::string& setting, long ticket) {
  ReviewResult r;
  r.ok = setting == "success";
  if (!r.ok)
    r.error = setting;
  else
    r.info.ticket = ticket;
  return r;
}

}  // namespace

struct ReviewManager::Impl {
  engine::WorkerThread worker{"review"};
  // Starts at 1 because LaunchReviewFlow refuses ticket 0.
  long nextTicket = 1;

  // Settings are read here, before the job is posted, so the worker uses only its own copies.
  // `call` is kept as a bare pointer by the callbacks and must outlive them, as a string literal
  // does.
  void Call(const char* call, std::string outcome, long ticket, std::function<void(ReviewResult)> done) {
    engine::Engine* e = engine::Engine::Current();
    double latency = e->settings().GetDouble("ReviewLatencySeconds", 0.2);
    auto delivery = engine::Deliveries::Announce<ReviewResult>(
        latency,
        [call, done](ReviewResult r) {
          Record(call, r);
          if (done) done(r);
        },
        [call, done] {
          // Used in place of an answer: the loss is recorded and reported as a failure, so `done`
          // hears of it too.
          ReviewResult lost{false, "INTERNAL_ERROR", {}};
          Record(call, lost);
          if (done) done(lost);
        },
        {std::string("in-app review ") + call});
    if (!worker.Post([delivery, outcome, ticket](std::stop_token) mutable {
          delivery.Deliver(Answer(outcome, ticket));
        }))
      engine::Log::Warning("in-app review: the service is shutting down");
  }
};

ReviewManager::ReviewManager() : impl_(std::make_unique<Impl>()) {}
ReviewManager::~ReviewManager() {
  impl_->worker.Stop();
}

void ReviewManager::RequestReviewFlow(std::function<void(ReviewResult)> done) {
  std::string outcome = engine::Engine::Current()->settings().GetString("ReviewRequestResult", "success");
  // Being unreachable wins over the configured result. A ticket number is used up even then.
  if (engine::Application::internetReachability() == engine::NetworkReachability::kNotReachable)
    outcome = "NETWORK_ERROR";
  impl_->Call("request", outcome, impl_->nextTicket++, std::move(done));
}

void ReviewManager::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewResult)> done) {
  std::string outcome = engine::Engine::Current()->settings().GetString("ReviewLaunchResult", "success");
  // A zero ticket wins over the configured result, so a launch without a successful request fails.
  if (info.ticket == 0) outcome = "INVALID_REQUEST";
  impl_->Call("launch", outcome, info.ticket, std::move(done));
}

}  // namespace sdk
