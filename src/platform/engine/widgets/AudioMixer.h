// An audio mixer with exposed parameters (levels in decibels, -80 is silence). Audio sources
// route into a named group; front ends read the levels to decide what is heard.
#pragma once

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

private:
    std::map<std::string, float, std::less<>> _parameters;
};

}  // namespace Engine
