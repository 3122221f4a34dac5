// Around each Box2D step: changes and teleports before it, poses and joint breaks after it.
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

void PhysicsSystem::Impl::beforeStep() {
  // Layer changes made since the last step (a collider takes its layer when it is made).
  if (runtime.layerChanges() != seenLayerChanges) {
    seenLayerChanges = runtime.layerChanges();
    for (Collider* c : colliders) {
      int layer = c->object().layer();
      if (layer != c->layer_) {
        c->layer_ = layer;
        refilter(*c);
      }
    }
  }
  // A re-parenting can change a collider's chain of objects and a body's depth.
  const bool regraft = runtime.hierarchyChanges() != seenHierarchyChanges;
  seenHierarchyChanges = runtime.hierarchyChanges();
  // Colliders away from their body's object: re-parented, moved or rescaled.
  std::vector<Collider*> stale;
  for (Collider* c : offBody) {
    if ((regraft || c->body_) && !chainMatches(*c)) {
      stale.push_back(c);
      continue;
    }
    if (c->body_) continue;
    uint64_t v = c->transform().poseVersion();
    if (v == c->syncedVersion_) continue;
    c->syncedVersion_ = v;
    Vec3 p = c->transform().position();
    float angle = c->transform().rotation();
    if (isFinite(Vec2{p.x, p.y}) && std::isfinite(angle)) c->staticBody_->SetTransform({p.x, p.y}, angle * kDegToRad);
    Affine2 a;
    if (colliderPlacement(*c, nullptr, a) && !std::equal(std::begin(a.m), std::end(a.m), c->shapeKey_)) stale.push_back(c);
  }
  for (Collider* c : stale) rebuildCollider(*c);

  // Objects moved by the game since the last step teleport their bodies.
  bool reorder = bodyOrderDirty;
  std::vector<Collider*> rescaled;
  for (RigidBody* rb : bodies) {
    Transform& t = rb->transform();
    if (regraft) {
      int d = depthOf(t);
      if (d != rb->depth_) {
        rb->depth_ = d;
        reorder = true;
      }
    }
    if (t.poseVersion() != rb->syncedVersion_) rb->pullPoseFromTransform();
    if (!rb->shapeCheck_) continue;
    rb->shapeCheck_ = false;
    for (Collider* c : rb->colliders_) {
      Affine2 a;
      if (colliderPlacement(*c, rb, a) && !std::equal(std::begin(a.m), std::end(a.m), c->shapeKey_)) rescaled.push_back(c);
    }
  }
  for (Collider* c : rescaled) rebuildCollider(*c);
  if (reorder) {
    std::stable_sort(bodies.begin(), bodies.end(), [](RigidBody* x, RigidBody* y) { return x->depth_ < y->depth_; });
    bodyOrderDirty = false;
  }

  // Move targets become velocities for this one step (each body on its own, so in any order).
  for (RigidBody* rb : targeted) {
    b2Body* b = rb->body_;
    if (rb->hasMoveTarget_) {
      rb->hasMoveTarget_ = false;
      rb->savedVelocity_ = fromB2(b->GetLinearVelocity());
      rb->restoreVelocity_ = true;
      // Drag and gravity would stop the body short of its target.
      b->SetLinearDamping(0);
      b->SetGravityScale(0);
      b->SetLinearVelocity(toB2((rb->moveTarget_ - fromB2(b->GetPosition())) / dt));
    }
    if (rb->hasRotationTarget_) {
      rb->hasRotationTarget_ = false;
      rb->savedAngularVelocity_ = b->GetAngularVelocity();
      rb->restoreAngular_ = true;
      b->SetAngularDamping(0);
      b->SetAngularVelocity((rb->rotationTarget_ * kDegToRad - b->GetAngle()) / dt);
    }
  }
  targeted.clear();

  // Joints waiting for their bodies, or changed since the last step.
  if (!joints.empty()) {
    std::vector<Joint*> waiting;
    for (Joint* j : joints)
      if (j->pending_) waiting.push_back(j);
    for (Joint* j : waiting) tryCreateJoint(*j);
  }
}

void PhysicsSystem::Impl::afterStep() {
  for (RigidBody* rb : bodies) {
    b2Body* b = rb->body_;
    if (rb->restoreVelocity_) {
      rb->restoreVelocity_ = false;
      b->SetLinearVelocity(toB2(rb->savedVelocity_));
      b->SetLinearDamping(rb->linearDrag_);
      b->SetGravityScale(rb->gravityScale_);
    }
    if (rb->restoreAngular_) {
      rb->restoreAngular_ = false;
      b->SetAngularVelocity(rb->savedAngularVelocity_);
      b->SetAngularDamping(rb->angularDrag_);
    }
    // Parents come first, so a child body writes its world pose after its parent moved it.
    Transform& t = rb->transform();
    if (!(b->IsAwake() && b->GetType() != b2_staticBody) && t.poseVersion() == rb->syncedVersion_) continue;
    Transform* parent = t.parent();
    if (!parent) {
      rb->pushPoseToTransform();
      continue;
    }
    // Limbs share a parent; its frame is fixed for the rest of this pass, so work it out once.
    if (parent != frameOf) {
      frameOf = parent;
      Affine2 m;
      frameRotation = 0;
      for (const Transform* q = parent; q; q = q->parent()) {
        m = Affine2::local(*q) * m;
        frameRotation += q->localRotation();
      }
      float det = m.m[0] * m.m[3] - m.m[1] * m.m[2];
      frameSingular = std::fabs(det) < 1e-12f;
      if (!frameSingular) {
        float id = 1.0f / det;
        frameInverse = {{m.m[3] * id, -m.m[1] * id, -m.m[2] * id, m.m[0] * id,
                         (m.m[2] * m.m[5] - m.m[3] * m.m[4]) * id, (m.m[1] * m.m[4] - m.m[0] * m.m[5]) * id}};
      }
    }
    Vec2 local = frameSingular ? Vec2{} : frameInverse.apply(fromB2(b->GetPosition()));
    t.setLocalPose({local.x, local.y, t.localPosition().z}, b->GetAngle() * kRadToDeg - frameRotation);
    rb->syncedVersion_ = t.ownPoseVersion();  // just written, so the newest up the chain
  }
  frameOf = nullptr;
}

void PhysicsSystem::Impl::checkBreaks() {
  if (joints.empty()) return;
  float invDt = 1.0f / dt;
  std::vector<Joint*> broken;
  for (Joint* j : joints)
    if (j->joint_ && std::isfinite(j->breakForce_) && j->joint_->GetReactionForce(invDt).Length() > j->breakForce_)
      broken.push_back(j);
  for (Joint* j : broken) {
    j->broken_ = true;
    disableJoint(*j);
    runtime.destroy(j);
  }
}

}  // namespace tb
