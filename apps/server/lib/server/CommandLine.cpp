/*
 * Turns the argument list into ServerOptions through a table that maps each flag to a function
 * checking and storing its value. Parse walks the arguments in pairs of flag and value, looks the
 * flag up and hands over the value; the first problem ends the walk with a message in the result.
 * A new flag needs an entry in the table and a line in the usage text, which nothing ties
 * together.
 */
#include "server/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

namespace EncoreServer {

namespace {

// Accepts a number only when the whole text is one and it lies from `low` to `high`, both
// included. T is deduced from both limits and from `out`, so the three must have the same type;
// that is why limits of size_t options are written with a cast.
template <typename T>
bool ReadNumber(const std::string& text, T low, T high, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "80x" stops before the end of the text, "" is an invalid argument and a number too large for
    // T is out of range; all three are refused. `out` is written only after these checks, so a
    // refused value leaves the option as it was.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

using Setter = std::function<std::string(const std::string&, ServerOptions&)>;

// The table is built on the first call and shared afterwards. A setter returns an empty string
// when it stored the value and otherwise the message for the user, which Parse passes on
// unchanged. --help is absent because it takes no value.
const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters{
        {"--address",
         [](const std::string& v, ServerOptions& o) {
             o.address = v;
             return std::string();
         }},
        {"--port",
         [](const std::string& v, ServerOptions& o) {
             return ReadNumber(v, 0, 65535, o.port) ? std::string() : "--port takes 0 to 65535";
         }},
        {"--db",
         [](const std::string& v, ServerOptions& o) {
             o.databasePath = v;
             return std::string();
         }},
        {"--content",
         [](const std::string& v, ServerOptions& o) {
             o.contentFolder = v;
             return std::string();
         }},
        {"--settings",
         [](const std::string& v, ServerOptions& o) {
             o.settingsFile = v;
             return std::string();
         }},
        {"--body-limit",
         [](const std::string& v, ServerOptions& o) {
             // 1 << 30 is the 1073741824 named in the message; the two have to change together.
             return ReadNumber(v, std::size_t(64), std::size_t(1) << 30, o.bodyLimit)
                        ? std::string()
                        : "--body-limit takes a byte count from 64 to 1073741824";
         }},
        {"--depth-limit",
         [](const std::string& v, ServerOptions& o) {
             return ReadNumber(v, 8, 512, o.depthLimit) ? std::string()
                                                        : "--depth-limit takes 8 to 512";
         }},
        {"--log-level",
         [](const std::string& v, ServerOptions& o) {
             auto level = ServerLog::ParseLevel(v);
             // An unknown level leaves the earlier one in place and is reported by the return
             // below.
             if (level) {
                 o.logLevel = *level;
             }
             return level ? std::string() : "--log-level takes none, error or info";
         }},
        {"--durability",
         [](const std::string& v, ServerOptions& o) {
             if (v != "normal" && v != "full") {
                 return std::string("--durability takes normal or full");
             }
             o.durability = v == "full" ? Durability::Full : Durability::Normal;
             return std::string();
         }},
        {"--auth",
         [](const std::string& v, ServerOptions& o) {
             if (v != "on" && v != "off") {
                 return std::string("--auth takes on or off");
             }
             o.auth = v == "on" ? AuthMode::On : AuthMode::Off;
             return std::string();
         }},
        {"--db-connections",
         [](const std::string& v, ServerOptions& o) {
             return ReadNumber(v, std::size_t(1), std::size_t(1024), o.databaseConnections)
                        ? std::string()
                        : "--db-connections takes 1 to 1024";
         }},
        {"--threads",
         [](const std::string& v, ServerOptions& o) {
             return ReadNumber(v, 1, 1024, o.workerThreads) ? std::string()
                                                            : "--threads takes 1 to 1024";
         }},
    };
    return setters;
}

}  // namespace

// The defaults and ranges here are plain text, so a change to a setter's limits or to a default
// has to be repeated by hand.
std::string CommandLine::Usage() {
    return "usage: encore-server [flags]\n"
           "  --address A        address to listen on (default 127.0.0.1)\n"
           "  --port N           port; 0 picks a free one (default 8080)\n"
           "  --db FILE|URL      SQLite database file, created when missing (default encore.db),\n"
           "                     or a postgresql:// URL of a database several instances share\n"
           "  --db-connections N PostgreSQL: connections open at once, at most (default 16)\n"
           "  --content DIR      folder of packed bundles and manifests (default: none)\n"
           "  --settings FILE    settings JSON: new document, refill rules, remote configuration\n"
           "  --body-limit N     largest request body in bytes (default 1048576)\n"
           "  --depth-limit N    deepest JSON nesting accepted (default 32)\n"
           "  --log-level L      none, error or info (one line per request; default info)\n"
           "  --durability D     normal: survives the process being killed; full: also power\n"
           "                     loss, one fsync per group commit (default normal)\n"
           "  --threads N        HTTP worker threads (default 64)\n"
           "  --auth on|off      whether account requests need the account's secret (default\n"
           "                     on; off only behind a gateway that authenticates, or for load\n"
           "                     tools); overrides the settings file's \"auth\"\n"
           "  --help             this text\n"
           "SIGINT and SIGTERM stop the server cleanly; SIGHUP lists the content folder again.\n";
}

// Flags apply from left to right, so in "--port 80 --port 90" the last one wins. On an error the
// options keep whatever was set before it, so callers have to look at `error` and `help` before
// using them.
CommandLine::Parsed CommandLine::Parse(const std::vector<std::string>& args) {
    Parsed parsed;
    // Set before the loop so that a flag can replace them; both are also quoted as defaults in the
    // usage text.
    parsed.options.port = 8080;
    parsed.options.databasePath = "encore.db";
    for (size_t i = 0; i < args.size(); ++i) {
        // Ends parsing at once: flags after it are not checked, while a bad flag before it has
        // already returned its error.
        if (args[i] == "--help" || args[i] == "-h") {
            parsed.help = true;
            return parsed;
        }
        auto setter = Setters().find(args[i]);
        if (setter == Setters().end()) {
            parsed.error = "unknown flag \"" + args[i] + "\"";
            return parsed;
        }
        // Checked before the setter runs, because the call below reads the next argument without
        // testing the index.
        if (i + 1 >= args.size()) {
            parsed.error = args[i] + " needs a value";
            return parsed;
        }
        // Steps onto the value, and the loop's own increment then moves to the next flag. The
        // value is taken as it stands, even with leading dashes: "--db --port" names a database
        // file "--port".
        if (parsed.error = setter->second(args[++i], parsed.options); !parsed.error.empty()) {
            return parsed;
        }
    }
    return parsed;
}

}  // namespace EncoreServer
