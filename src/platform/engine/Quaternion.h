// Rotations as unit quaternions, for widgets that turn between two placements (the season wheel's
// cards): made from and read back as Euler angles in degrees (applied about z, then x, then y, as
// the transforms store them), and blended with normalised linear interpolation, which takes the
// shorter way round and is cheap enough to run for every card every frame.
#pragma once

#include "platform/engine/Math.h"

namespace Engine {

struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static Quaternion Identity() { return {}; }
    static Quaternion FromEuler(const Vector3& degrees);
    // Angles in degrees, each in [0, 360); the pitch (x) is kept within [-90, 90] before that
    // wrap, so a round trip may give another triple for the same rotation.
    Vector3 ToEuler() const;

    float Dot(const Quaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    Quaternion operator*(const Quaternion& o) const;
    // The same rotation at unit length; the identity for a zero quaternion.
    Quaternion Normalized() const;
    // The angle in degrees between the rotations (0 to 180).
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Normalised linear interpolation from `a` (t = 0) to `b` (t = 1), through the shorter arc;
    // `t` is clamped to 0..1.
    static Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
};

}  // namespace Engine
