/*
 * Small value types for 2D and 3D vectors and colours, with scalar helpers for blending, stepping
 * and angles. They hold plain floats and share no state, so they can be copied freely. The lerp
 * functions clamp t to 0..1 and so never go past either end. Equality is exact, component by
 * component, with no tolerance.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace tb {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared; compare it with a squared limit.
  constexpr float lengthSquared() const { return x * x + y * y; }
  // A zero (or nearly zero) vector stays zero, as game code expects.
  Vec2 normalized() const {
    float l = length();
    return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
  }
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
  static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
};

struct Color {
  // A default Color is opaque white. Channels are not clamped, so values outside 0..1 are kept.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static Color lerp(Color p, Color q, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// lerp(10, 20, 1.5) gives 20, not 25.
inline float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
inline float moveTowards(float cur, float target, float maxDelta) {
  // Landing on the target exactly avoids overshoot: from 0 towards 10 by 3 the values are 3, 6, 9,
  // 10. maxDelta is a size and should not be negative.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float deltaAngle(float from, float to) {
  // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
  // is enough. From 350 to 10, d is -340 and becomes 20; from 10 to 350, 340 becomes -20.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  // Exactly -180 also moves, to 180, so a half turn has a single answer.
  if (d <= -180.f) d += 360.f;
  return d;
}
inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace tb
