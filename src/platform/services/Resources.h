// Built-in text resources of the game (configuration assets, texts, notification lists), embedded
// into the binary at build time from the repository's resources/ folder, so the game needs no
// files beside it to start.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace Platform {

class Resources {
public:
    struct Entry {
        std::string_view name;  // file name in resources/, e.g. "gamedata.json"
        std::string_view text;
    };

    // The resource of that file name, or none.
    static std::optional<std::string_view> Find(std::string_view name);

    static const std::vector<Entry>& All();
};

}  // namespace Platform
