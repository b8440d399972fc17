/*
 * Holds the longer quaternion routines: building a rotation from a direction, reading Euler angles
 * back, and interpolating. LookRotation makes three perpendicular axes and hands them to FromBasis
 * as matrix columns; eulerAngles goes the other way, rebuilding the matrix entries it needs from
 * the quaternion.
 */
#include "engine/math.h"

namespace engine {

namespace {
// Each branch takes its root from the largest usable term, so the divisor s stays well away from
// zero. Identity has trace 3, giving s = 4 and w = 1; a half turn about y has trace -1, takes the
// m11 branch and gives y = 1.
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
  // Columns x, y, z of a rotation matrix.
  float m00 = x.x, m01 = y.x, m02 = z.x;
  float m10 = x.y, m11 = y.y, m12 = z.y;
  float m20 = x.z, m21 = y.z, m22 = z.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 would read as almost a full turn; this folds it to 0.
  if (r >= 359.9999f) r = 0;
  return r;
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.normalized();
  if (z.sqrMagnitude() < 1e-12f) return identity();
  Vector3 x = Vector3::Cross(up, z);
  // Forward parallel to up leaves no sideways axis, so another reference axis is crossed with z.
  if (x.sqrMagnitude() < 1e-10f)
    x = Vector3::Cross(std::fabs(z.y) < 0.9f ? Vector3::up() : Vector3::right(), z);
  x = x.normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Vector3 Quaternion::eulerAngles() const {
  float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
  float m12 = 2 * (y * z - w * x);
  float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
  float sp = std::clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so yaw takes the
  // whole turn.
  if (std::fabs(sp) < 0.99999f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b takes the shorter arc.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  Quaternion r;
  // For nearly equal rotations sin(theta) approaches zero, so blend linearly and let the
  // normalisation below restore unit length.
  if (dot > 0.9995f) {
    r = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  } else {
    float theta = std::acos(dot);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    r = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  return {r.x / n, r.y / n, r.z / n, r.w / n};
}

}  // namespace engine
