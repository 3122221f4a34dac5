/*
 * Forwards static calls to the physics system of the current runtime, looked up anew on each call,
 * so no pointer outlives a change of runtime. Without a runtime or a physics system, setters do
 * nothing and getters return a fallback.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"

namespace tb {

PhysicsSystem* Physics::system() {
  Runtime* r = Runtime::current();
  return r ? r->system<PhysicsSystem>() : nullptr;
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsSystem* s = system()) s->ignoreLayerCollision(a, b, ignore);
}

void Physics::ignoreLayerCollision(std::string_view a, std::string_view b, bool ignore) {
  int ia = Layers::index(a), ib = Layers::index(b);
  // Layers::index gives a negative number for an unknown name. When both are unknown, the warning
  // names only the first.
  if (ia < 0 || ib < 0) {
    Log::warning("Physics.ignoreLayerCollision: unknown layer \"" + std::string(ia < 0 ? a : b) +
                 "\" (add it to content/layers.json)");
    return;
  }
  ignoreLayerCollision(ia, ib, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* s = system();
  // The system answers whether the layers collide, so the result is inverted; without physics
  // nothing counts as ignored.
  return s && !s->layersCollide(a, b);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (PhysicsSystem* s = system()) s->ignoreCollision(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
  PhysicsSystem* s = system();
  return s && s->isIgnoringCollision(a, b);
}

Vec2 Physics::gravity() {
  PhysicsSystem* s = system();
  // The fallback equals the default gravity of a physics world.
  return s ? s->gravity() : Vec2{0, -9.81f};
}

void Physics::setGravity(Vec2 g) {
  if (PhysicsSystem* s = system()) s->setGravity(g);
}

void Physics::setDebugDraw(bool on) {
  if (PhysicsSystem* s = system()) s->setDebugDraw(on);
}

}  // namespace tb
