/*
 * Stores each node's pose relative to its parent and works out world values by walking up the
 * parent chain on every call, so no world value is cached that could go stale. World x and y come
 * from the composed 2D matrices, while z, rotation and scale are accumulated separately. World
 * setters convert into the parent's space and then use the local setters. Pose writes end in
 * touch(), whose stamps let callers detect change through poseVersion(). Edits to the child lists
 * are also reported to the runtime.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace tb {
namespace {
uint64_t gPoseCounter = 0;
}

void Transform::touch() { version_ = ++gPoseCounter; }

// One counter serves all transforms, so the largest stamp on the chain is the latest write. With 5
// here and 9 on the parent, the result is 9.
uint64_t Transform::poseVersion() const {
  uint64_t v = version_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(float degrees) {
  localRotation_ = degrees;
  touch();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  touch();
}
void Transform::setLocalPose(Vec3 p, float degrees) {
  localPosition_ = p;
  localRotation_ = degrees;
  touch();
}

Transform::Affine Transform::worldMatrix() const {
  float r = localRotation_ * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  // The columns are the rotated, scaled x and y axes. A 90 degree turn with scale (2, 1) gives
  // about a=0, b=2, c=-1, d=0.
  Affine m{cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y, localPosition_.x,
           localPosition_.y};
  if (!parent_) return m;
  Affine p = parent_->worldMatrix();
  // Parent times child: a point takes the local pose first, then the parent's.
  return {p.a * m.a + p.c * m.b,       p.b * m.a + p.d * m.b,       p.a * m.c + p.c * m.d,
          p.b * m.c + p.d * m.d,       p.a * m.tx + p.c * m.ty + p.tx, p.b * m.tx + p.d * m.ty + p.ty};
}

Vec3 Transform::position() const {
  Affine m = worldMatrix();
  float z = localPosition_.z;
  for (const Transform* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
  return {m.tx, m.ty, z};
}

void Transform::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  Vec2 local = parent_->inverseTransformPoint(world.xy());
  float z = world.z;
  for (const Transform* p = parent_; p; p = p->parent_) z -= p->localPosition_.z;
  setLocalPosition({local.x, local.y, z});
}

float Transform::rotation() const {
  // A plain sum, not wrapped: 300 under 100 reads 400.
  float r = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return r;
}

void Transform::setRotation(float worldDegrees) {
  float parentRot = parent_ ? parent_->rotation() : 0.f;
  setLocalRotation(worldDegrees - parentRot);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vec2 Transform::transformPoint(Vec2 local) const {
  Affine m = worldMatrix();
  return {m.a * local.x + m.c * local.y + m.tx, m.b * local.x + m.d * local.y + m.ty};
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
  Affine m = worldMatrix();
  float det = m.a * m.d - m.b * m.c;
  // A zero scale on either axis leaves no inverse, so the result is (0, 0).
  if (std::fabs(det) < 1e-12f) return {};
  float x = world.x - m.tx, y = world.y - m.ty;
  return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
}

Vec2 Transform::transformDirection(Vec2 local) const {
  float r = rotation() * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

bool Transform::isChildOf(const Transform* ancestor) const {
  // Starting at this transform makes it count as its own child, which is how setParent refuses to
  // parent an object to itself.
  for (const Transform* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  auto at = std::find(s.begin(), s.end(), this);
  assert(at != s.end() && "a child missing from its parent's list");
  s.erase(at);
  owner_.runtime().treeChanged(parent_->object());
  // The index counts positions after removal: moving A to 2 in A, B, C gives B, C, A. Larger
  // values also land last, negative ones first.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  if (newParent && newParent->isChildOf(this)) return;  // would make a cycle
  // World values must be read before parent_ changes, because they are computed through the old
  // chain.
  const Vec3 worldPos = keepWorldPose ? position() : Vec3{};
  const float worldRot = keepWorldPose ? rotation() : 0.f;
  const Vec3 worldScale = keepWorldPose ? lossyScale() : Vec3{};
  if (parent_) {
    auto& s = parent_->children_;
    auto at = std::find(s.begin(), s.end(), this);
    assert(at != s.end() && "a child missing from its parent's list");
    s.erase(at);
    owner_.runtime().treeChanged(parent_->object());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      Vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3. A parent axis near zero keeps the
      // world value instead of dividing.
      auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
      localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      localScale_ = worldScale;
    }
    setRotation(worldRot);
    setPosition(worldPos);
  }
  // Needed even when the local values stay: without a new stamp, leaving a recently moved parent
  // could make poseVersion() fall back to an older number.
  touch();
  owner_.runtime().hierarchyChanged(owner_);
}

}  // namespace tb
