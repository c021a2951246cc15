#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The operations bound to a widget (a button's click, a toggle's change), called in the order
// they were added.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    // A listener may add or remove listeners (or destroy the widget): call a copy.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
