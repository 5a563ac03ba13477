// An audio mixer with exposed parameters (levels in decibels, -80 is silence). Audio sources
// route into a named group, and a group is led through a parameter: what a source sounds at is
// its volume times its group's gain, which is what front ends play or show.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class AudioMixer {
public:
    // Exposes a parameter with its starting value. Setting an unexposed parameter fails.
    void Expose(std::string_view parameter, float value = 0.0f) {
        _parameters[std::string(parameter)] = value;
    }
    // False (and nothing changes) when the parameter is not exposed.
    bool SetFloat(std::string_view parameter, float value) {
        auto it = _parameters.find(std::string(parameter));
        if (it == _parameters.end()) {
            return false;
        }
        it->second = value;
        return true;
    }
    bool GetFloat(std::string_view parameter, float& value) const {
        auto it = _parameters.find(std::string(parameter));
        if (it == _parameters.end()) {
            return false;
        }
        value = it->second;
        return true;
    }

    // Leads the sources of `group` through the level `parameter`.
    void RouteGroup(std::string_view group, std::string_view parameter) {
        _groups[std::string(group)] = std::string(parameter);
    }
    // The linear gain of `group`: 10^(dB/20) of its parameter, 0 at -80 dB or below, and 1 for a
    // group not routed (or routed to a parameter not exposed) and for no group at all.
    float GroupGain(std::string_view group) const {
        auto routed = _groups.find(group);
        float level = 0.0f;
        if (routed == _groups.end() || !GetFloat(routed->second, level)) {
            return 1.0f;
        }
        return level <= kSilence ? 0.0f : std::pow(10.0f, level / 20.0f);
    }

    static constexpr float kSilence = -80.0f;

private:
    std::map<std::string, float, std::less<>> _parameters;
    std::map<std::string, std::string, std::less<>> _groups;
};

}  // namespace Engine
