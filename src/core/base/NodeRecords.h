// Plain value records that story nodes carry, and the asset references they hold. Images and audio
// clips are held by asset name only: turning a name into a loaded sprite or clip is the episode
// model's job, so the graph stays free of any asset loading.
#pragma once

#include <cstdint>
#include <string>

namespace Dialogue {

// Name of an image asset; empty when none is set.
using ImageRef = std::string;
// Name of an audio clip asset; empty when none is set.
using AudioRef = std::string;

// A choice offered after a line; a cost above 0 makes it a premium choice paid in gems.
struct Answer {
    std::string text;
    int32_t cost = 0;
    bool operator==(const Answer&) const = default;
};

// `text` is appended to the line when the story flag `param` is true.
struct Marker {
    std::string param;
    std::string text;
    bool operator==(const Marker&) const = default;
};

// One candidate way out of a comparison node. `marker` names the markers asset the writer picked
// the relationship from; it is an authoring aid only.
struct ComparisonStore {
    std::string marker;
    float priority = 0.0f;
    std::string param;
    bool operator==(const ComparisonStore&) const = default;
};

// The run-time copy of one candidate with the relationship value it had when compared.
struct Comparison {
    float value = 0.0f;
    float priority = 0.0f;
    std::string param;
    bool operator==(const Comparison&) const = default;
};

// An outfit offered by the screen an end node opens; choosing it sets the flag `marker`.
struct Clothes {
    ImageRef image;
    int32_t cost = 0;
    std::string marker;
    bool operator==(const Clothes&) const = default;
};

// A character offered on the global screen; choosing it continues in build `build`.
struct Characters {
    std::string type;
    ImageRef img;
    std::string build;
    bool operator==(const Characters&) const = default;
};

// Authored with end nodes; nothing reads it at run time.
struct Tattoo {
    ImageRef image;
    int32_t cost = 0;
    bool operator==(const Tattoo&) const = default;
};

}  // namespace Dialogue
