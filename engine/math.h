// Vector and rotation types of the engine. World space is y-up: the ground is the
// x/z plane and yaw turns about y. Angles in the public API are in degrees.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Exact comparison with no tolerance, so values that differ by a rounding error are unequal.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Vectors of length 1e-6 or less become zero instead of being divided by almost nothing. Callers
  // that need a direction must handle that zero result.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  // t is not clamped, so values outside 0 to 1 extrapolate past the end points.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

// Unit quaternion. Euler angles follow the usual game-engine order: roll about z,
// then pitch about x, then yaw about y.
struct Quaternion {
  // The default value is the identity rotation, not all zeros.
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // The axis may have any length above the normalized() cutoff. A zero axis yields no unit
  // quaternion unless the half angle happens to give a cosine of 1 or -1. Half the angle is used
  // because the product that rotates a vector applies the quaternion twice.
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }

  // The rightmost factor acts first, which is what puts roll before pitch and pitch before yaw.
  static Quaternion Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Vector3::up()) * AngleAxis(pitch, Vector3::right()) *
           AngleAxis(roll, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // Rotation that turns +z towards `forward`, keeping `up` as close to up as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

  // Each angle is wrapped to 0 up to 360, so a pitch of -30 comes back as 330.
  Vector3 eulerAngles() const;

  // a * b applies b first and then a; swapping the operands generally gives another rotation.
  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates v without building a matrix; the quaternion must have unit length. For a yaw of 90, u
  // = (0, 0.707, 0) and w = 0.707, so +z gives t = (1.414, 0, 0). Then t * w adds (1, 0, 0) and
  // the last cross product adds (0, 0, -1), leaving +x.
  Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Negating the vector part inverts only a unit quaternion; no division by the squared length is
  // done here.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // Compares components, so q and -q are unequal although they rotate alike.
  bool operator==(const Quaternion&) const = default;

  // t is clamped to 0 to 1 and the result is normalised again.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
};

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
// Unclamped: Lerp(0, 10, 1.5) is 15. Pass t through Clamp01 first where overshoot is unwanted.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace engine
