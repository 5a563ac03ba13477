// encore-qa: plays story content through the real episode player, headless, and reports what
// the paths reached and missed. See `encore-qa --help`. Exits 0 when no path ended in a content
// error, 1 when one did or the content does not load, 2 on wrong usage.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/flow/StoryJump.h"
#include "qa/ContentUnderTest.h"
#include "qa/CoverageRun.h"
#include "qa/Report.h"

namespace {

// The defaults quoted here are not applied in main, which changes RunOptions only for the options
// given; a new default there needs a new text here.
constexpr const char* kUsage =
    "usage: encore-qa CONTENT [--random N] [--seed S] [--every-path [--max-paths N]]\n"
    "                 [--episode EPISODE] [--json FILE] [--html FILE]\n"
    "  CONTENT          an authored content folder (packed first, into a temporary folder) or\n"
    "                   a packed one\n"
    "  --random N       N random walks (default 100), walk i from seed S + i (default 1)\n"
    "  --every-path     every path instead, depth first, at most --max-paths (default 1000)\n"
    "  --episode E      play episode E (\"episode 2_s3\") alone, from its start with a new\n"
    "                   player; its nodes alone count\n"
    "  --json FILE      the report as JSON\n"
    "  --html FILE      the report as a page with each build's graph, unreached nodes marked\n"
    "                   (drawn with Graphviz's dot when it is installed)\n"
    "A walk plays every season from its first episode with one player, so flags and\n"
    "relationships carry on; it answers, buys premium answers and dresses with gems enough,\n"
    "and plays hub entries. The summary goes to stdout.\n";

// The whole text has to be a number from 0 up: "12x" fails because parsing stops before its end,
// and an empty, negative or too large one fails as well. `value` may have been changed even when
// the result is false, so use it only on true.
bool ReadNumber(const std::string& text, long long& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Binary mode keeps line endings as they are in `text`. A file that cannot be opened leaves the
// stream failed, which gives false.
bool Write(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the sole argument; next to others it ends in the "not understood"
    // branch with exit code 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s", kUsage);
        return 0;
    }
    Qa::RunOptions options;
    std::string content, json, html;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value are checked for one here, so the branches below can advance
        // `i` without running past the end.
        const bool valued = arg == "--random" || arg == "--seed" || arg == "--max-paths" ||
                            arg == "--json" || arg == "--html" || arg == "--episode";
        if (valued && i + 1 >= args.size()) {
            std::fprintf(stderr, "encore-qa: %s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        }
        long long number = 0;
        if (arg == "--every-path") {
            options.mode = Qa::RunOptions::Mode::EveryPath;
        } else if (arg == "--json" || arg == "--html") {
            (arg == "--json" ? json : html) = args[++i];
        } else if (arg == "--episode") {
            options.episode = args[++i];
            // Checked while reading the arguments, so a mistyped name counts as wrong usage (2)
            // before any content is loaded.
            if (!Flow::StoryJump::Parse(options.episode)) {
                std::fprintf(stderr,
                             "encore-qa: --episode needs an episode bundle's name, such as "
                             "\"episode 2_s3\"\n");
                return 2;
            }
        } else if (valued && ReadNumber(args[++i], number)) {
            // A value that is not a number does not get here: it falls through to the last branch,
            // where `arg` still refers to the option, so "--seed abc" reports '--seed'.
            if (arg == "--random") {
                options.walks = static_cast<int>(number);
            } else if (arg == "--seed") {
                options.seed = static_cast<std::uint64_t>(number);
            } else {
                // Only --max-paths is left, as the other options with a value were taken above.
                options.maxPaths = static_cast<int>(number);
            }
        } else if (!valued && content.empty() && !arg.starts_with("-")) {
            // Taken by the first bare word, wherever it stands among the options; a second one
            // finds `content` filled and is refused.
            content = arg;
        } else {
            std::fprintf(stderr, "encore-qa: '%s' is not understood\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (content.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    Qa::ContentUnderTest loaded;
    if (!loaded.Load(content)) {
        for (const Dialogue::ContentProblem& problem : loaded.Problems()) {
            std::fprintf(stderr, "%s\n", problem.ToString().c_str());
        }
        std::fprintf(stderr, "encore-qa: the content does not load; nothing was played\n");
        return 1;
    }
    const Qa::RunResult run = Qa::RunCoverage(loaded, options);
    // The report keeps references to both the content and the coverage, so `loaded` and `run` must
    // outlive it and stay where they are.
    const Qa::Report report(loaded, run.coverage);
    // Printed before the files are written, so the findings are still seen when a write below
    // fails.
    std::cout << report.Summary();
    if (run.pathsLeft) {
        std::cout << "more paths are left: raise --max-paths to play them\n";
    }
    // A failed write ends the run with 1 even if no path had an error, and the HTML page is then
    // not attempted.
    if (!json.empty() && !Write(json, report.Json())) {
        std::fprintf(stderr, "encore-qa: cannot write %s\n", json.c_str());
        return 1;
    }
    if (!html.empty() && !Write(html, report.Html())) {
        std::fprintf(stderr, "encore-qa: cannot write %s\n", html.c_str());
        return 1;
    }
    // Only content errors decide the exit code; unreached nodes, ties and unused flags are
    // reported but still give 0.
    return run.coverage.errors.empty() ? 0 : 1;
}
