#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quaternion AboutAxis(float degrees, float ax, float ay, float az) {
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return Quaternion{std::cos(half), ax * s, ay * s, az * s};
}

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a value just below 0 can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::FromEuler(const Vector3& degrees) {
    // z first, then x, then y: q = qy * qx * qz.
    return AboutAxis(degrees.y, 0, 1, 0) * AboutAxis(degrees.x, 1, 0, 0) *
           AboutAxis(degrees.z, 0, 0, 1);
}

Vector3 Quaternion::ToEuler() const {
    const Quaternion q = Normalized();
    // Rows of the rotation matrix that the z-x-y order makes readable.
    const float sinPitch = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: only the sum of yaw and roll is known; put it in yaw.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    }
    return Vector3{Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return Quaternion{w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                      w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this));
    if (length <= 0.0f) {
        return Identity();
    }
    return Quaternion{w / length, x / length, y / length, z / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = std::min(std::abs(a.Normalized().Dot(b.Normalized())), 1.0f);
    return 2.0f * std::acos(dot) * kRadToDeg;
}

Quaternion Quaternion::Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; blending towards the nearer one takes the shorter arc.
    const float sign = a.Dot(b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    const float u = t * sign;
    return Quaternion{s * a.w + u * b.w, s * a.x + u * b.x, s * a.y + u * b.y, s * a.z + u * b.z}
        .Normalized();
}

}  // namespace Engine
