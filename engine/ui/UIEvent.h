#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Ref.h"

namespace tb {

// A call written in content: a method by name on one component ("@/GUI#GUIManager") or on
// every component of an object that has it ("@/GUI"), or showing/hiding an object.
struct BoundCall {
  Ref<SceneObject> object;
  Ref<Component> component;  // set when the reference named a component type
  std::string method;
  CallArgument argument;  // what the method is called with ("argument": a number, text or true/false)
  std::optional<bool> setActive;
  void run() const;
};

// Listeners of a widget event: functions added by code, then the calls bound in content.
// Invoking walks a copy, so a listener may add or remove listeners (or destroy the widget).
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void removeAllListeners() {
    listeners_.clear();
    bound_.clear();
  }
  size_t listenerCount() const { return listeners_.size() + bound_.size(); }
  void invoke(Args... args) const {
    std::vector<Listener> ls = listeners_;
    std::vector<BoundCall> bs = bound_;
    for (auto& l : ls) l(args...);
    for (auto& b : bs) b.run();
  }
  std::vector<BoundCall>& bound() { return bound_; }

 private:
  std::vector<Listener> listeners_;
  std::vector<BoundCall> bound_;
};

// Reads [{"target": "@/Menu#StartManager", "method": "clickPlay"}, {"target": "@/Panel", "setActive": false}];
// a method call may carry "argument": a whole number, a number, a text, or true / false (1 / 0).
// into `calls`; "" or an error naming what is wrong. Methods are checked once references resolve.
std::string readBoundCalls(const Json& j, std::vector<BoundCall>& calls, BindContext& ctx);

template <class... Args>
std::string readUIEvent(const Json& j, UIEvent<Args...>& e, BindContext& ctx) {
  return readBoundCalls(j, e.bound(), ctx);
}

}  // namespace tb
