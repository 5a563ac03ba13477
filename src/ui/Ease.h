// Easing curves for hand-written animations: progress (elapsed / duration) in, eased value out.
// Several curves overshoot 1 or rise and fall back to 0; callers that interpolate positions or
// colours clamp the result themselves.
#pragma once

enum class EaseType : int {
    linear = 0,
    easeIn_x2 = 1,
    easeOut_x2 = 2,
    easeInOut_x2 = 3,
    easeIn_x3 = 4,
    easeOut_x3 = 5,
    easeInOut_x3 = 6,
    easeIn_x4 = 7,
    easeOut_x4 = 8,
    easeInOut_x4 = 9,
    easeIn_x5 = 10,
    easeOut_x5 = 11,
    easeInOut_x5 = 12,
    custom_easeInOverSize = 13,
    custom_easeInOverSize_x15 = 14,
    custom_easeInDown = 15,
    custom_easeUpDown_c2 = 16,
    custom_easeUpDownPeaks_c3 = 17,
};

class Ease {
public:
    // Clamps `t` to 0..1 once, then applies the curve of `type` `mult` times, each pass feeding
    // the next; the result is not clamped again. `mult` <= 0, `linear` and any value outside the
    // enumeration return the clamped `t`. Single precision throughout, like the animations.
    static float Do(float t, EaseType type, int mult = 1);

private:
    static float Curve(float a, EaseType type);
};
