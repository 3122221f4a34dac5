/*
 * Passes a component's lookups, routines and delayed calls on to its scene object and that
 * object's runtime, which keep the state. Decided here are which changes get reported to the
 * runtime and how a call by name matches its argument. The forwarding methods go through object_,
 * so the component must already belong to an object.
 */
#include "engine/core/Component.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace tb {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name; }
const std::string& Component::tag() const { return object_->tag; }
bool Component::compareTag(std::string_view t) const { return object_->tag == t; }

void Component::muteContactHooks(uint16_t hooks) {
  // Frame hooks are dropped from the mask, so update and its kin cannot be muted this way.
  hooks &= hook::Contact;
  if (hooks == mutedHooks_) return;
  mutedHooks_ = hooks;
  // Listener caches key on the object's components stamp.
  object_->runtime().componentsChanged(*object_);
}

RoutineId Component::startRoutine(Routine routine) { return object_->runtime().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { object_->runtime().stopRoutine(id); }
void Component::stopAllRoutines() { object_->runtime().stopRoutines(*this); }

void Component::invoke(std::string_view method, float seconds) {
  object_->runtime().invoke(*this, std::string(method), seconds);
}
void Component::cancelInvoke(std::string_view method) { object_->runtime().cancelInvoke(*this, method); }
bool Component::isInvoking(std::string_view method) const { return object_->runtime().isInvoking(*this, method); }

CallResult Component::call(std::string_view method, const CallArgument& argument) {
  if (!type_) return CallResult::NoSuchMethod;
  auto it = type_->methods().find(method);
  if (it == type_->methods().end()) return CallResult::NoSuchMethod;
  const ComponentType::Method& m = it->second;
  // The variant index stands for the argument's kind, so a method taking nothing matches an empty
  // argument.
  if (m.argument == argument.index()) {
    m.run(*this, argument);
    return CallResult::Called;
  }
  // A 3 reaches a method taking a number as 3.0f; a float is never rounded for one taking a whole
  // number.
  if (const int* whole = std::get_if<int>(&argument); whole && m.argument == CallArgument(0.0f).index()) {
    m.run(*this, CallArgument(static_cast<float>(*whole)));
    return CallResult::Called;
  }
  // Read by variant index, so the order must follow the alternatives of CallArgument.
  static constexpr const char* kKinds[] = {"no argument", "a text", "a whole number", "a number"};
  Log::warning(type_->name + "." + std::string(method) + " takes " + kKinds[m.argument] + ", not " +
               kKinds[argument.index()] + "; not called on \"" + object_->path() + "\"");
  return CallResult::WrongArgument;
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  object().runtime().behaviourEnabledChanged(*this);
}

}  // namespace tb
