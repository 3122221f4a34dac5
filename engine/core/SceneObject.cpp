/*
 * Stores a scene object's own state and walks its place in the hierarchy. Changes to layer, active
 * state or components are written here first and then reported to the runtime, which moves its
 * stamps and runs lifecycle callbacks. Parent and child lookups go through the transforms, which
 * hold the links.
 */
#include "engine/core/SceneObject.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"

namespace tb {

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

void SceneObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  runtime_->layerChanged();
}

void SceneObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  runtime_->treeChanged(*this);
  runtime_->objectActiveChanged(*this);
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  if (!c->type_) c->type_ = ComponentRegistry::instance().find(std::type_index(typeid(*c)));
  components_.push_back(std::move(component));
  // Both stamps move before componentAdded, which may run awake at once, so a cache checked from
  // there already misses.
  runtime_->componentsChanged(*this);
  runtime_->treeChanged(*this);
  runtime_->componentAdded(*c);
  return c;
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    // For "Body/Arm" the first pass takes "Body" and leaves "Arm"; the second empties the path. An
    // empty path returns this object.
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    if (part == "..") {
      next = cur->parent();
    } else {
      for (Transform* t : cur->transform_.children())
        if (t->object().name == part) {
          next = &t->object();
          break;
        }
    }
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
  std::string p = "/" + name;
  for (const SceneObject* o = parent(); o; o = o->parent()) p = "/" + o->name + p;
  return p;
}

// The size is reread each pass, so components added by a method get the message too.
void SceneObject::sendMessage(std::string_view method, const CallArgument& argument) {
  // By index: a method may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyed()) components_[i]->call(method, argument);
}

}  // namespace tb
