/*
 * When a touch with a matching tag begins, the body found at start receives a push whose strength
 * does not depend on the distance.
 */
#include "game/fighter/BodyScript.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

using namespace tb;

void BodyScript::start() { rg2d = object().getComponent<RigidBody>(); }

void BodyScript::onCollisionEnter(Collision& collision) {
  // The contact count is tested first because point(0) needs at least one contact.
  if (collision.contactCount < 1 || !collision.compareTag(nameTag)) return;
  add_Force(collision.transform().position().xy() - collision.point(0), 1.0f);
}

void BodyScript::add_Force(Vec2 direction, float ratio) {
  // Normalising leaves just the direction: power 200 with ratio 0.5 pushes with 100 newtons.
  if (rg2d) rg2d->addStepForce(direction.normalized() * power * ratio);
}

TB_COMPONENT(BodyScript) { type.field("nameTag", &BodyScript::nameTag).field("power", &BodyScript::power); }
