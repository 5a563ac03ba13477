// `encore-pack tag SRC`: gives every node line of every story script under SRC its id, once.
// New ids are short, derived from the episode, the build and the line, and unique across all
// builds of SRC (purchases and saved positions are kept by node id alone). Lines that have an id
// keep it, so tagging again changes nothing.
#pragma once

#include <filesystem>
#include <vector>

#include "story/loading/ContentProblem.h"

namespace Pack {

struct TagResult {
    int linesTagged = 0;
    int filesChanged = 0;
    std::vector<Dialogue::ContentProblem> problems;  // files that could not be read or written
};

TagResult TagScripts(const std::filesystem::path& source);

// `encore-pack untag FILE...`: takes the ids off every line of the given scripts, so that a
// copied build (a new episode made from an old one) gets fresh ids from the next tagging
// instead of sharing its original's. `linesTagged` counts the ids taken off.
TagResult UntagScripts(const std::vector<std::filesystem::path>& files);

// The start of the ids of a build: "s1e2-start" for build "Start" of bundle "episode 2",
// "s3e1-villa" for "Villa" of "episode 1_s3".
std::string IdPrefix(const std::string& bundle, const std::string& build);

}  // namespace Pack
