// A list of listeners, as UI widgets expose them (Button::onClick, Slider::onValueChanged).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a listener; returns an id for RemoveListener. Adding the same function twice
  // calls it twice, as the scene editor's event lists do.
  int AddListener(Listener fn) {
    listeners_.emplace_back(++nextId_, std::move(fn));
    return nextId_;
  }
  // Unknown ids are ignored.
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls every listener in the order added. Listeners may add or remove listeners; the
  // change applies from the next Invoke.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
