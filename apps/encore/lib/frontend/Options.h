// The command line of `encore`.
//
//   encore [--server URL] [--content DIR] [--data-dir DIR] [--verbose]
//          [--episode EPISODE [--build BUILD]] [--new-player]
//          [--window | --headless --script FILE] [--screenshot-dir DIR] [--help]
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Frontend {

struct Options {
    std::string serverUrl;      // empty: start the embedded server
    std::string contentDir;     // packed content for the embedded server; empty: the built-in one
    std::string dataDir;        // empty: Platform::DataDirectory's default
    std::string scriptFile;     // --headless only
    std::string screenshotDir;  // where `screenshot NAME` writes; empty: the working folder
    std::string episode;        // the episode bundle to start in; empty: where the player is
    std::string build;          // with --episode: the build to start in; empty: "Start"
    bool newPlayer = false;     // a new guest, in a data directory removed at the end
    bool headless = false;
    bool window = false;  // draw in a window instead of the terminal
    bool verbose = false;
    bool help = false;

    // The data directory to use: the option, else XDG_DATA_HOME/encore or ~/.local/share/encore.
    std::filesystem::path DataDirectory() const;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was understood
    bool Ok() const { return error.empty(); }
};

// Reads the arguments after the program name. Unknown options, missing values, a server address
// that is not http(s)://, --headless without --script (or the reverse), --window with --headless,
// an --episode that is not an episode's name, --build without --episode and --new-player with
// --data-dir are errors.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace Frontend
