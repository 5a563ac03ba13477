// A whole coverage run: N random walks from a seed (walk i uses seed + i), or every path in
// depth-first order up to a bound, each played by a Playthrough in a data directory of its own
// that is removed afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "qa/Coverage.h"
#include "qa/Playthrough.h"

namespace Qa {

class ContentUnderTest;

struct RunOptions {
    enum class Mode { Random = 0, EveryPath = 1 };
    Mode mode = Mode::Random;
    int walks = 100;         // random walks
    std::uint64_t seed = 1;  // of the first random walk
    int maxPaths = 1000;     // every path: stop after this many
    std::string episode;     // "episode 2_s3": play that episode alone; empty: every season
    PlayLimits limits;
};

struct RunResult {
    Coverage coverage;
    bool pathsLeft = false;  // every path: the bound stopped the run before the last path
};

RunResult RunCoverage(const ContentUnderTest& content, const RunOptions& options);

}  // namespace Qa
