// A material: a name and the float parameters its shader exposes ("_Alpha",
// "_GradientPosition", ...). Screens animate the parameters; front ends read them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Material {
public:
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    void SetFloat(std::string_view parameter, float value) {
        _floats[std::string(parameter)] = value;
    }
    // 0 when the parameter was never set.
    float GetFloat(std::string_view parameter) const {
        auto it = _floats.find(std::string(parameter));
        return it == _floats.end() ? 0.0f : it->second;
    }
    bool HasFloat(std::string_view parameter) const {
        return _floats.count(std::string(parameter)) != 0;
    }

private:
    std::map<std::string, float, std::less<>> _floats;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine
