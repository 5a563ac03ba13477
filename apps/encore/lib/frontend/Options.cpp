// Command line parsing for `encore`.
#include "frontend/Options.h"

#include "core/flow/StoryJump.h"
#include "platform/services/DataDirectory.h"

namespace Frontend {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsHttpUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        if (StartsWith(url, scheme) && url.size() > std::string(scheme).size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::filesystem::path Options::DataDirectory() const {
    return dataDir.empty() ? Platform::DataDirectory::DefaultRoot()
                           : std::filesystem::path(dataDir);
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    struct Valued {
        const char* flag;
        std::string* target;
    };
    const Valued valued[] = {{"--server", &o.serverUrl},
                             {"--content", &o.contentDir},
                             {"--data-dir", &o.dataDir},
                             {"--script", &o.scriptFile},
                             {"--episode", &o.episode},
                             {"--build", &o.build},
                             {"--screenshot-dir", &o.screenshotDir}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg == "--new-player") {
            o.newPlayer = true;
            continue;
        }
        const Valued* match = nullptr;
        for (const Valued& v : valued) {
            match = arg == v.flag ? &v : match;
        }
        if (match == nullptr) {
            parsed.error = "unknown option '" + arg + "'";
            return parsed;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            parsed.error = std::string(match->flag) + " needs a value";
            return parsed;
        }
        *match->target = args[++i];
    }
    if (!o.serverUrl.empty() && !IsHttpUrl(o.serverUrl)) {
        parsed.error = "--server needs an http:// or https:// address, not '" + o.serverUrl + "'";
    } else if (o.headless != !o.scriptFile.empty() && !o.help) {
        parsed.error = "--headless and --script go together";
    } else if (o.window && o.headless) {
        parsed.error = "--window and --headless exclude each other";
    } else if (!o.episode.empty() && !Flow::StoryJump::Parse(o.episode)) {
        parsed.error =
            "--episode needs an episode as its bundle is named (\"episode 2\", "
            "\"episode 2_s3\"), not '" +
            o.episode + "'";
    } else if (!o.build.empty() && o.episode.empty()) {
        parsed.error = "--build needs --episode";
    } else if (o.newPlayer && !o.dataDir.empty()) {
        parsed.error = "--new-player plays in a data directory of its own: leave out --data-dir";
    }
    return parsed;
}

std::string UsageText() {
    return "usage: encore [options]\n"
           "  --server URL      play against this backend (default: start one in-process on\n"
           "                    127.0.0.1 with its database in the data directory)\n"
           "  --content DIR     packed content the in-process backend serves\n"
           "  --data-dir DIR    where the game keeps its files (default: $XDG_DATA_HOME/encore\n"
           "                    or ~/.local/share/encore)\n"
           "  --verbose         log to stderr as well as to encore.log in the data directory\n"
           "  --window          draw the game in a window instead of the terminal\n"
           "  --episode EPISODE start the story in this episode, named as its bundle\n"
           "                    (\"episode 2\", \"episode 2_s3\"), flags and relationships kept\n"
           "  --build BUILD     with --episode: the build to start in (default Start)\n"
           "  --new-player      play as a new guest, in a fresh data directory removed at the end\n"
           "  --headless        no terminal, manual clock; needs --script\n"
           "  --script FILE     commands, one a line: tap, answer N, press BUTTON,\n"
           "                    wait SECONDS, expect TEXT, screenshot NAME, quit\n"
           "  --screenshot-dir DIR  where `screenshot NAME` writes NAME.png (default: the\n"
           "                    working folder)\n"
           "  --help            this text\n";
}

}  // namespace Frontend
