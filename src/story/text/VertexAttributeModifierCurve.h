// The curve that shapes the wave and warp text effects: keys of (time, value) joined by cubic
// Hermite segments with the keys' tangents, repeating outside its first and last key, so a wave
// can run along the text for ever.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class VertexAttributeModifierCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    VertexAttributeModifierCurve() = default;
    // Keys in increasing time order.
    explicit VertexAttributeModifierCurve(std::vector<Key> keys) : _keys(std::move(keys)) {}

    // The two-hump profile of the text effects: (0, 0), (0.25, 2), (0.5, 0), (0.75, 2), (1, 0),
    // flat tangents.
    static VertexAttributeModifierCurve TwoHumps();

    // The value at `time`, repeating the keyed range; 0 without keys, the one value with one key.
    float Evaluate(float time) const;
    // The slope (value per unit of time) at `time`, repeating like Evaluate.
    float Slope(float time) const;

    const std::vector<Key>& keys() const { return _keys; }

private:
    // `time` folded into [first key, last key).
    float Wrap(float time) const;
    // The index of the segment holding `time` (already wrapped): keys [i, i + 1].
    std::size_t Segment(float time) const;

    std::vector<Key> _keys;
};
