/*
 * Computes the value and the slope of a piecewise cubic curve at any time. Evaluate and Slope both
 * fold the time into the keyed range with Wrap, choose the pair of keys around it with Segment,
 * and blend that pair's values and tangents by the fraction s of the way across. The two must keep
 * the same fold and the same pair, or the slope no longer belongs to the curve.
 */
#include "story/text/VertexAttributeModifierCurve.h"

#include <cmath>

VertexAttributeModifierCurve VertexAttributeModifierCurve::TwoHumps() {
    return VertexAttributeModifierCurve(
        {{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}});
}

float VertexAttributeModifierCurve::Wrap(float time) const {
    const float first = _keys.front().time;
    const float span = _keys.back().time - first;
    // Keys that share one time leave no range to repeat, and fmod by 0 would give NaN.
    if (span <= 0.0f) {
        return first;
    }
    float offset = std::fmod(time - first, span);
    // fmod keeps the sign of its first operand: with keys from 0 to 1, time -0.25 leaves -0.25,
    // which becomes 0.75 here.
    if (offset < 0.0f) {
        offset += span;
    }
    return first + offset;
}

size_t VertexAttributeModifierCurve::Segment(float time) const {
    size_t i = 0;
    // The size bound stops at the last pair, so with two or more keys i + 1 stays valid. In
    // TwoHumps, 0.6 passes the keys at 0.25 and 0.5 and gives i = 2.
    while (i + 2 < _keys.size() && time >= _keys[i + 1].time) {
        ++i;
    }
    return i;
}

float VertexAttributeModifierCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (_keys.size() == 1) {
        return _keys.front().value;
    }
    const float t = Wrap(time);
    const size_t i = Segment(t);
    const Key& a = _keys[i];
    const Key& b = _keys[i + 1];
    const float width = b.time - a.time;
    if (width <= 0.0f) {
        return a.value;
    }
    const float s = (t - a.time) / width;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor width. TwoHumps at
    // 0.125 has s = 0.5 and gives 0.5 * 2 = 1.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * width * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * width * b.inTangent;
}

float VertexAttributeModifierCurve::Slope(float time) const {
    if (_keys.size() < 2) {
        return 0.0f;
    }
    const float t = Wrap(time);
    const size_t i = Segment(t);
    const Key& a = _keys[i];
    const Key& b = _keys[i + 1];
    const float width = b.time - a.time;
    if (width <= 0.0f) {
        return 0.0f;
    }
    const float s = (t - a.time) / width;
    const float s2 = s * s;
    // Derivative of the Hermite basis by s, divided by the segment width for d/dtime.
    return ((6 * s2 - 6 * s) * a.value + (3 * s2 - 4 * s + 1) * width * a.outTangent +
            (-6 * s2 + 6 * s) * b.value + (3 * s2 - 2 * s) * width * b.inTangent) /
           width;
}
