// The curves of Ease::Do, in float arithmetic so that results match the animations frame for
// frame (double intermediates would differ in the last bits).
#include "ui/Ease.h"

#include <cmath>

namespace {

// The bounds are the first and last curved enumerators, so a curve added after 17 needs this limit
// raised as well as a case in Curve; otherwise Do returns the clamped progress.
bool IsCurve(EaseType type) {
    const int value = static_cast<int>(type);
    return value >= 1 && value <= 17;
}

float Square(float x) {
    return x * x;
}
float Cube(float x) {
    return x * x * x;
}
float Fourth(float x) {
    return Square(Square(x));
}
float Fifth(float x) {
    return Fourth(x) * x;
}

}  // namespace

float Ease::Do(float t, EaseType type, int mult) {
    float a = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (!IsCurve(type)) {
        return a;
    }
    // With easeIn_x2 and `mult` 2, progress 0.5 becomes 0.25 and then 0.0625. A curve that
    // overshoots hands a value above 1 to its next pass.
    for (int pass = 0; pass < mult; ++pass) {
        a = Curve(a, type);
    }
    return a;
}

float Ease::Curve(float a, EaseType type) {
    switch (type) {
        case EaseType::easeIn_x2:
            return Square(a);
        case EaseType::easeOut_x2:
            return a * (2.0f - a);
        case EaseType::easeInOut_x2:
            // The two halves meet at 0.5: 2 * 0.25 = 0.5 on the left, -0.5 + 2 - 1 = 0.5 on the
            // right.
            return a < 0.5f ? 2.0f * Square(a) : -2.0f * Square(a) + 4.0f * a - 1.0f;
        case EaseType::easeIn_x3:
            return Cube(a);
        case EaseType::easeOut_x3:
            return Cube(a - 1.0f) + 1.0f;
        case EaseType::easeInOut_x3:
            return a < 0.5f ? 4.0f * Cube(a) : 4.0f * Cube(a - 1.0f) + 1.0f;
        case EaseType::easeIn_x4:
            return Fourth(a);
        case EaseType::easeOut_x4:
            // a - 1 is negative or 0 here and an even power loses that sign, so the term is
            // subtracted from 1; the odd powers keep the sign and are added.
            return 1.0f - Fourth(a - 1.0f);
        case EaseType::easeInOut_x4:
            return a < 0.5f ? 8.0f * Fourth(a) : 1.0f - 8.0f * Fourth(a - 1.0f);
        case EaseType::easeIn_x5:
            return Fifth(a);
        case EaseType::easeOut_x5:
            return Fifth(a - 1.0f) + 1.0f;
        case EaseType::easeInOut_x5:
            return a < 0.5f ? 16.0f * Fifth(a) : 16.0f * Fifth(a - 1.0f) + 1.0f;
        case EaseType::custom_easeInOverSize:
            // Peaks near 1.29 at a = 0.8625 and ends at 7 * 0.15 = 1.05, not at 1.
            return 7.0f * Cube(a) * (1.15f - a);
        case EaseType::custom_easeInOverSize_x15:
            return 1.5f * Square(std::sin(2.18f * a));
        case EaseType::custom_easeInDown:
            // Ends at 4.5 * 0.2 = 0.9, so an animation that has to finish on 1 must set its final
            // value itself.
            return 4.5f * Cube(a) * (1.2f - a);
        case EaseType::custom_easeUpDown_c2:
            // Rises to about 1 at a = 0.75 and is back at 0 when a reaches 1.
            return 9.5f * Cube(a) * (1.0f - a);
        case EaseType::custom_easeUpDownPeaks_c3:
            return a <= 0.3f ? 8.0f * (1.0f - std::fabs(1.0f - Square(a)))
                             : 2.0f * Square(1.0f - a);
        // Do returns before calling Curve for linear; the case leaves `a` unchanged.
        case EaseType::linear:
            break;
    }
    return a;
}
