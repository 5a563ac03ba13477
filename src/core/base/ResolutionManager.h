// Classifies the screen's aspect ratio for screens that adapt their layout to wide devices.
// The ratio is compared as the device formats it (two decimals, first four characters), so
// only devices that write decimal commas ever match a known ratio: that is how the game has
// always behaved, and layouts were tuned for it.
#pragma once

#include <string_view>

#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/EnumUtils.h"

enum class ResolutionRatio {
    TwoToThree = 0,
    ThreeToFour = 1,
    NineToSixteen = 2,
    WTFResolution = 3,
};

template <>
struct EnumTraits<ResolutionRatio> {
    static constexpr ResolutionRatio kValues[] = {
        ResolutionRatio::TwoToThree, ResolutionRatio::ThreeToFour, ResolutionRatio::NineToSixteen,
        ResolutionRatio::WTFResolution};
};

class ResolutionManager : public ASingletonMonoConcrete<ResolutionManager> {
public:
    static constexpr const char* kTypeName = "ResolutionManager";

    // The class of the current screen size of the engine.
    ResolutionRatio GetResolutionRatio() const;

    // The class of a `width` x `height` pixel screen. ThreeToFour is never returned.
    static ResolutionRatio Classify(float width, float height);
};
