// The two ways of running, over one playthrough object and its data directory.
#include "qa/CoverageRun.h"

#include <stdlib.h>

#include <filesystem>

#include "qa/Chooser.h"
#include "qa/ContentUnderTest.h"

namespace Qa {

namespace {

// A data directory for the run's players, gone with the run.
class RunFolder {
public:
    RunFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "encore-qa-data-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer, so the pattern is the real
        // path afterwards.
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~RunFolder() {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace

RunResult RunCoverage(const ContentUnderTest& content, const RunOptions& options) {
    // Declared before the playthrough, so the folder outlives it.
    RunFolder folder;
    Playthrough playthrough(content, folder.path(), options.limits, options.episode);
    RunResult result;
    if (options.mode == RunOptions::Mode::Random) {
        for (int walk = 0; walk < options.walks; ++walk) {
            // With seed 7 the walk at index 3 uses 10, so a run of one walk with seed 10 repeats
            // its choices.
            RandomChooser chooser(options.seed + static_cast<std::uint64_t>(walk));
            result.coverage.Add(playthrough.Play(chooser));
        }
    } else {
        PathChooser chooser;
        bool more = true;
        for (int path = 0; path < options.maxPaths && more; ++path) {
            result.coverage.Add(playthrough.Play(chooser));
            // Asked after each path, so a bound equal to the number of paths leaves this false and
            // the run counts as complete.
            more = chooser.Next();
        }
        result.pathsLeft = more;
    }
    result.coverage.Finish(content, options.episode);
    return result;
}

}  // namespace Qa
