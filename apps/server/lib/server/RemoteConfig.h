// The remote configuration answer of GET /config: every key the game reads, with this server's
// defaults (serverUrl and BundlesUrl point at this server), overridden by the settings file's
// "remote_config" values.
#pragma once

#include <string>

#include "server/JsonText.h"

namespace EncoreServer {

class RemoteConfig {
public:
    // `baseUrl` is this server's address, "http://host:port" without a trailing slash.
    static Json Build(const Json& overrides, const std::string& baseUrl);
};

}  // namespace EncoreServer
