#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace tb {

class SceneObject;

// Local pose relative to the parent; world values are derived on demand.
// Rotation is about z in degrees. Scale may be negative to mirror.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
  int siblingIndex() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  void setLocalPose(Vec3 position, float degrees);

  Vec3 position() const;
  void setPosition(Vec3 worldPosition);
  float rotation() const;
  void setRotation(float worldDegrees);
  // Product of the scales up the chain (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;

  Vec2 transformPoint(Vec2 local) const;
  Vec2 inverseTransformPoint(Vec2 world) const;
  Vec2 transformDirection(Vec2 local) const;  // rotation only
  Vec2 right() const { return transformDirection({1, 0}); }
  Vec2 up() const { return transformDirection({0, 1}); }

  // keepWorldPose keeps the object where it is on screen; otherwise the local values stay.
  void setParent(Transform* newParent, bool keepWorldPose = true);
  // For a builder that knows how many children come, so the list grows once.
  void reserveChildren(size_t n) { children_.reserve(n); }
  void setSiblingIndex(int index);
  bool isChildOf(const Transform* ancestor) const;

  // Bumped on every pose write, including writes to an ancestor's pose.
  uint64_t poseVersion() const;
  // Bumped on writes to this transform's own local pose or parent only. Versions come from
  // one counter, so right after a write this equals poseVersion().
  uint64_t ownPoseVersion() const { return version_; }

 private:
  struct Affine {
    float a, b, c, d, tx, ty;  // [a c tx; b d ty]
  };
  Affine worldMatrix() const;
  void touch();

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
};

}  // namespace tb
