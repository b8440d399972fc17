// Work done on other threads comes back to the main thread here, in step with the clock.
//
// The main thread announces each completion before the work starts ("this arrives at
// unscaled time T"); a worker thread produces it whenever it is ready (Delivery::Deliver).
// In the frame's delivery step (after tweens, before LateUpdate) every announced completion
// that is due by now runs on the main thread, in order of due time, ties in announcement
// order, never in the frame that announced it.
//
// Repeatable runs (headless engines) wait in that step for a due completion that has not
// arrived yet, so a run's outcome never depends on how fast a thread happened to be. Live
// runs (the desktop window) do not wait: a late completion runs in the first frame after it
// arrives. A completion that has not arrived within its real-time limit, or whose worker
// dropped it, is given up: its onLost runs instead, with a warning, so no frame hangs on a
// stuck worker. Due times count unscaled time, so deliveries go on while the time scale is 0.
//
//   // main thread, when the SDK call is made:
//   auto delivery = Deliveries::Announce<AdEvent>(latency, [this](AdEvent e) { Raise(e); },
//                                                 [this] { Raise(AdEvent::Failed("timeout")); });
//   worker.Post([delivery](std::stop_token) mutable { delivery.Deliver(LoadOnMyThread()); });
//
// Keep main-thread state out of the value a worker delivers (it may be dropped on the worker
// thread): capture it in onArrive and onLost, which only ever run, and are destroyed, on the
// main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/json.h"

namespace engine {

// How a session recording keeps a delivered value that came from outside the game (an HTTP
// answer), so a replay injects it instead of doing the work again. Types without one are
// recorded by when they ran only: their workers compute them again, from what the main thread
// gave them. A specialisation provides `static json::Value Encode(const T&)` and
// `static bool Decode(const json::Value&, T&)` and sets kRecorded.
template <class T>
struct DeliveryCodec {
  static constexpr bool kRecorded = false;
};

namespace detail {

// Shared by the engine's delivery step and every worker-side handle.
struct DeliveryHub {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;  // the engine is gone
};

class DeliveryItem {
 public:
  explicit DeliveryItem(std::shared_ptr<DeliveryHub> hub) : hub_(std::move(hub)) {}
  virtual ~DeliveryItem() = default;
  DeliveryItem(const DeliveryItem&) = delete;
  DeliveryItem& operator=(const DeliveryItem&) = delete;

  // Main thread only; each clears the main-thread callbacks so none outlive it elsewhere.
  virtual void Arrive() = 0;
  virtual void Lose() = 0;
  virtual void Drop() = 0;
  // Main thread, once delivered and before Arrive: the value for a recording (null: not kept).
  virtual json::Value Encoded() const = 0;
  // Main thread: a replay delivers the recorded value instead of the worker's (false: it does
  // not read, or this kind is not recorded).
  virtual bool ArriveFrom(const json::Value& recorded) = 0;

  // Any thread.
  bool abandoned() const {
    std::lock_guard lock(hub_->mutex);
    return abandoned_ || hub_->closed;
  }
  // Called when the last worker-side handle goes away.
  void Orphan() {
    {
      std::lock_guard lock(hub_->mutex);
      if (delivered_) return;
      orphaned_ = true;
    }
    hub_->changed.notify_all();
  }

 protected:
  friend class DeliverySystem;
  std::shared_ptr<DeliveryHub> hub_;
  // Guarded by hub_->mutex.
  bool delivered_ = false;
  bool orphaned_ = false;
  bool abandoned_ = false;
};

template <class T>
class TypedDeliveryItem final : public DeliveryItem {
 public:
  TypedDeliveryItem(std::shared_ptr<DeliveryHub> hub, std::function<void(T)> onArrive,
                    std::function<void()> onLost)
      : DeliveryItem(std::move(hub)), onArrive_(std::move(onArrive)), onLost_(std::move(onLost)) {}

  bool Deliver(T value) {
    {
      std::lock_guard lock(hub_->mutex);
      if (delivered_ || abandoned_ || hub_->closed) return false;
      value_.emplace(std::move(value));
      delivered_ = true;
    }
    hub_->changed.notify_all();
    return true;
  }

  // The main thread saw delivered_ under the lock; the worker never touches value_ again.
  void Arrive() override {
    auto fn = std::move(onArrive_);
    onLost_ = nullptr;
    T value = std::move(*value_);
    value_.reset();
    if (fn) fn(std::move(value));
  }
  void Lose() override {
    auto fn = std::move(onLost_);
    onArrive_ = nullptr;
    if (fn) fn();
  }
  void Drop() override {
    onArrive_ = nullptr;
    onLost_ = nullptr;
  }
  json::Value Encoded() const override {
    if constexpr (DeliveryCodec<T>::kRecorded) {
      if (value_) return DeliveryCodec<T>::Encode(*value_);
    }
    return {};
  }
  bool ArriveFrom(const json::Value& recorded) override {
    if constexpr (DeliveryCodec<T>::kRecorded) {
      T value{};
      if (!DeliveryCodec<T>::Decode(recorded, value)) return false;
      auto fn = std::move(onArrive_);
      onLost_ = nullptr;
      if (fn) fn(std::move(value));
      return true;
    } else {
      (void)recorded;
      return false;
    }
  }

 private:
  std::optional<T> value_;
  std::function<void(T)> onArrive_;
  std::function<void()> onLost_;
};

// Marks the item orphaned when the last copy of a worker-side handle is destroyed.
template <class T>
struct DeliveryProducer {
  explicit DeliveryProducer(std::shared_ptr<TypedDeliveryItem<T>> i) : item(std::move(i)) {}
  ~DeliveryProducer() { item->Orphan(); }
  DeliveryProducer(const DeliveryProducer&) = delete;
  DeliveryProducer& operator=(const DeliveryProducer&) = delete;
  std::shared_ptr<TypedDeliveryItem<T>> item;
};

}  // namespace detail

// The worker's side of one announced completion. Copies share it; it may travel to any thread.
template <class T>
class Delivery {
 public:
  Delivery() = default;
  // Any thread. Hands the value over for the main thread; only the first call counts. False
  // (and the value is dropped here) once it was delivered or given up, or the engine is gone.
  bool Deliver(T value) { return producer_ && producer_->item->Deliver(std::move(value)); }
  // Any thread. True once nobody will take the value any more: the worker may stop its work.
  bool abandoned() const { return !producer_ || producer_->item->abandoned(); }
  explicit operator bool() const { return producer_ != nullptr; }

 private:
  friend struct Deliveries;
  explicit Delivery(std::shared_ptr<detail::TypedDeliveryItem<T>> item)
      : producer_(std::make_shared<detail::DeliveryProducer<T>>(std::move(item))) {}
  std::shared_ptr<detail::DeliveryProducer<T>> producer_;
};

// The longest a worker is waited for, however the time limit was set (an hour).
constexpr double kMaxDeliveryTimeoutSeconds = 3600;

struct DeliveryOptions {
  // Names the work in the warning when it is given up ("HTTP GET http://...").
  std::string what = "work on another thread";
  // Real seconds, from the announcement, to wait for the worker; <= 0 means the setting
  // "DeliveryTimeoutSeconds" (default 60); at most kMaxDeliveryTimeoutSeconds.
  double timeoutSeconds = 0;
};

struct Deliveries {
  // Main thread. Announces a completion due `delaySeconds` of unscaled time from now (negative
  // counts as 0). onArrive gets the delivered value; onLost runs instead if the worker drops the
  // work or misses the time limit. Both run on the main thread, at most one of them, once.
  template <class T>
  static Delivery<T> Announce(double delaySeconds, std::function<void(T)> onArrive,
                              std::function<void()> onLost, DeliveryOptions options = {}) {
    auto item = std::make_shared<detail::TypedDeliveryItem<T>>(Hub(), std::move(onArrive), std::move(onLost));
    Add(item, delaySeconds, std::move(options));
    return Delivery<T>(std::move(item));
  }

  // Main thread. Completions announced and not yet run or given up.
  static size_t pendingCount();
  // Main thread. True while a recording is played back: work whose value a recording keeps
  // (DeliveryCodec) gets it from there, so the caller need not start it.
  static bool replaying();
  // Main thread. Whether the delivery step waits for due work (see the top of this file).
  // Defaults to the engine's headless flag; changing it affects the following frames.
  static bool repeatable();
  static void SetRepeatable(bool repeatable);

 private:
  static std::shared_ptr<detail::DeliveryHub> Hub();
  static void Add(std::shared_ptr<detail::DeliveryItem> item, double delaySeconds, DeliveryOptions options);
};

}  // namespace engine
