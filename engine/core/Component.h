#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tb {

class SceneObject;
class Transform;
class ComponentType;
struct Collision;
class Collider;
class ContentLoader;

// The per-frame and contact hooks a component type overrides, so the runtime and the
// contact dispatch call only those that do something.
namespace hook {
enum : uint16_t {
  FixedUpdate = 1 << 0,
  Update = 1 << 1,
  LateUpdate = 1 << 2,
  CollisionEnter = 1 << 3,
  CollisionStay = 1 << 4,
  CollisionExit = 1 << 5,
  TriggerEnter = 1 << 6,
  TriggerStay = 1 << 7,
  TriggerExit = 1 << 8,
  Frame = FixedUpdate | Update | LateUpdate,
  Contact = CollisionEnter | CollisionStay | CollisionExit | TriggerEnter | TriggerStay | TriggerExit,
  All = Frame | Contact,
};
}  // namespace hook

// The one value a call by name may carry: none, a text, a whole number or a number.
using CallArgument = std::variant<std::monostate, std::string, int, float>;
enum class CallResult { Called, NoSuchMethod, WrongArgument };

// Something attached to a scene object. The runtime calls the hooks below in the
// order written in the frame driver (Runtime::frame); see Behaviour for the rules.
class Component : public Tracked {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool compareTag(std::string_view t) const;

  // Enabled-and-active: the hooks run only while this holds.
  bool isActiveAndEnabled() const { return live_; }
  virtual bool isEnabled() const { return true; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter(Collision&) {}
  virtual void onCollisionStay(Collision&) {}
  virtual void onCollisionExit(Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

  // Runs the routine at once up to its first wait; it ends with this object's
  // deactivation or destruction, or with this component's destruction.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Calls a registered method by name after `seconds` of scaled time. The call is made even
  // if this behaviour is disabled or its object inactive by then; destroying it cancels it.
  void invoke(std::string_view method, float seconds);
  void cancelInvoke(std::string_view method = {});
  bool isInvoking(std::string_view method) const;
  // Calls a registered method by name now, enabled or not. A whole number is passed to a
  // method taking a number; any other mismatch calls nothing and logs a warning.
  CallResult call(std::string_view method, const CallArgument& argument = {});

  const ComponentType* type() const { return type_; }
  uint16_t hooks() const { return hooks_; }
  // The contact hooks to call now: overridden and not muted.
  uint16_t contactHooks() const { return hooks_ & hook::Contact & ~mutedHooks_; }
  // Contact hooks this component has nothing to do for in its present state: the physics system
  // stops calling them until they are unmuted. Whoever mutes must unmute wherever that state ends.
  void muteContactHooks(uint16_t hooks);
  // Set by whoever makes a component of a known type; a component made otherwise is assumed to use every hook.
  void setHooks(uint16_t hooks) { hooks_ = hooks; }

 private:
  friend class SceneObject;
  friend class Runtime;
  friend class ContentLoader;
  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool awoken_ = false;
  bool live_ = false;  // onEnable has run without a matching onDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool listed_ = false;  // live and started: in the runtime's lists of the hooks it overrides
  uint16_t hooks_ = hook::All;
  uint16_t mutedHooks_ = 0;
  uint64_t order_ = 0;  // creation order in the scene, which the hook lists keep
};

// A component with an enabled flag, which game behaviours derive from.
class Behaviour : public Component {
 public:
  bool isEnabled() const override { return enabled_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

 private:
  friend class ContentLoader;
  bool enabled_ = true;
};

// The hooks T overrides (an override anywhere between Component and T counts).
template <class T>
constexpr uint16_t hooksOf() {
  using Plain = void (Component::*)();
  using Hit = void (Component::*)(Collision&);
  using Touch = void (Component::*)(Collider&);
  uint16_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) m |= hook::FixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::update), Plain>) m |= hook::Update;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) m |= hook::LateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), Hit>) m |= hook::CollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionStay), Hit>) m |= hook::CollisionStay;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionExit), Hit>) m |= hook::CollisionExit;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), Touch>) m |= hook::TriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), Touch>) m |= hook::TriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), Touch>) m |= hook::TriggerExit;
  return m;
}

namespace detail {
struct CastMemo {
  const std::type_info* from;
  const std::type_info* to;
  std::ptrdiff_t offset;
};
inline constexpr std::ptrdiff_t kCastFails = PTRDIFF_MIN;
inline constexpr size_t kCastSlots = 1024;
inline constinit thread_local CastMemo castMemo[kCastSlots] = {};
}  // namespace detail

// dynamic_cast<T*>(c), remembered per (dynamic type, T): a component's most-derived type
// fixes how far the cast moves the pointer, or that it fails, so the type tree is searched
// once per pair instead of at every lookup.
template <class T>
T* componentCast(Component* c) {
  using detail::castMemo;
  const std::type_info* from = &typeid(*c);
  const std::type_info* to = &typeid(T);
  const auto key = (reinterpret_cast<uintptr_t>(from) >> 4) ^ ((reinterpret_cast<uintptr_t>(to) >> 4) * 0x9E3779B1u);
  for (size_t i = 0; i < 8; ++i) {
    detail::CastMemo& m = castMemo[(key + i) & (detail::kCastSlots - 1)];
    if (m.from == from && m.to == to)
      return m.offset == detail::kCastFails ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + m.offset);
    if (!m.from) {
      T* t = dynamic_cast<T*>(c);
      m = {from, to, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : detail::kCastFails};
      return t;
    }
  }
  return dynamic_cast<T*>(c);
}

}  // namespace tb
