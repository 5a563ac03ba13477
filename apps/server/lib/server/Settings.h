// The server's settings file: the document a new account starts with, the refill rules' numbers
// and the remote configuration values. Every member is optional; see apps/server/README.md.
#pragma once

#include <chrono>
#include <string>

#include "server/JsonText.h"

namespace EncoreServer {

struct RefillSettings {
    int ticketLevel = 2;                            // refill while below, up to this many
    std::chrono::seconds ticketInterval{4 * 3600};  // after the start time
    std::chrono::seconds freeGemDelay{6 * 3600};    // after the free-gem start time
    std::chrono::seconds timerTolerance{5 * 60};    // a timer set by the game may be this far off
};

// Whether requests for an account must prove they are its owner's (docs/server-auth.md). Off is
// for a deployment behind a gateway that authenticates, and for load tools.
enum class AuthMode { On, Off };

struct Settings {
    Json newDocument = Json{{"diamonds", 10}, {"tickets", 2}};
    RefillSettings refill;
    AuthMode auth = AuthMode::On;
    Json remoteConfig = Json::object();  // remote configuration values over the defaults
    // The key the sandbox sign-in provider signs identity tokens with (docs/sign-in.md); empty:
    // no sign-in token is accepted.
    std::string signInKey;

    struct Loaded;
    // The settings in file `path`; the error names what is wrong (the settings are then unusable).
    static Loaded FromFile(const std::string& path);
    static Loaded FromJson(const Json& json);
};

struct Settings::Loaded {
    Settings settings;
    std::string error;
};

}  // namespace EncoreServer
