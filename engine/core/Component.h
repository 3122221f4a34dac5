#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tb {

class SceneObject;
class Transform;
class ComponentType;
struct Collision;
class Collider;
class ContentLoader;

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
  bool isActiveAndEnabled() const;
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

  // Calls a registered method by name after `seconds` of scaled time.
  void invoke(std::string_view method, float seconds);
  void cancelInvoke(std::string_view method = {});
  bool isInvoking(std::string_view method) const;
  // Calls a registered method by name now; false when this type has no such method.
  bool call(std::string_view method);

  const ComponentType* type() const { return type_; }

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
  size_t runtimeIndex_ = static_cast<size_t>(-1);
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

}  // namespace tb
