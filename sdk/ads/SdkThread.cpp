/*
 * Raises simulated SDK events in two halves. Raise schedules a delivery on the engine's clock;
 * when it is due, the main-thread half may veto the event, and RunOnSdkThread then posts the other
 * half to a worker and blocks until it has finished. That wait has a time limit, so a stuck
 * handler costs a warning rather than a frozen game.
 */
#include "sdk/ads/SdkThread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"

namespace sdk {

SdkThread::SdkThread(std::string name) : name_(std::move(name)) {}

SdkThread::~SdkThread() {
  if (worker_) worker_->Stop();
}

void SdkThread::RunOnSdkThread(std::function<void()> fn, const std::string& what) {
  // The worker starts with the first event, so an SDK that raises nothing has no thread.
  if (!worker_) worker_ = std::make_unique<engine::WorkerThread>(name_);
  // The job shares ownership of the promise because the wait below may give up first; a late
  // set_value then still has a live target.
  auto done = std::make_shared<std::promise<std::string>>();
  std::future<std::string> finished = done->get_future();
  bool posted = worker_->Post([fn = std::move(fn), done](std::stop_token) {
    std::string error;
    try {
      fn();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
    done->set_value(std::move(error));
  });
  if (!posted) {
    engine::Log::Warning(name_ + " is shutting down; " + what + " is dropped");
    return;
  }
  double limit = engine::Engine::Current()->settings().GetDouble("DeliveryTimeoutSeconds", 60);
  // The floor of 0.001 gives the handler a millisecond even when the setting is zero or negative.
  if (finished.wait_for(std::chrono::duration<double>(std::max(limit, 0.001))) != std::future_status::ready) {
    engine::Log::Warning(name_ + ": a handler of " + what + " is still running; the game goes on without it");
    return;
  }
  std::string error = finished.get();
  // Counts handlers that finished in time, including those that threw; dropped and timed-out
  // events are not counted.
  raised_.fetch_add(1);
  if (!error.empty()) engine::Log::Error(name_ + ": a handler of " + what + " failed: " + error);
}

void SdkThread::Raise(double delay, std::string what, std::function<bool()> onMain,
                      std::function<void()> onSdk) {
  auto delivery = engine::Deliveries::Announce<bool>(
      delay,
      [this, what, onMain = std::move(onMain), onSdk = std::move(onSdk)](bool) {
        // A false from onMain ends the event before the worker is involved; an empty onMain lets
        // it pass.
        if (onMain && !onMain()) return;
        if (onSdk) RunOnSdkThread(onSdk, what);
      },
      {}, {name_ + " " + what});
  delivery.Deliver(true);
}

}  // namespace sdk
