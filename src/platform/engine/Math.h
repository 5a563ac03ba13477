// Small vector types for transforms and widget geometry.
#pragma once

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vector2&) const = default;
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float f) const { return {x * f, y * f}; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vector3&) const = default;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float f) const { return {x * f, y * f, z * f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

// Local placement of an object relative to its parent.
struct Transform {
    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale = Vector3::One();
};

}  // namespace Engine
