// An RGBA colour with channels in 0..1, as widgets, tints and log colours use it.
#pragma once

#include <cstdint>

namespace Engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // 0xRRGGBB, opaque.
    static constexpr Color FromHex(uint32_t rgb) {
        return Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    bool operator==(const Color&) const = default;
};

}  // namespace Engine
