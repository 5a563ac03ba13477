#include "server/RemoteConfig.h"

namespace EncoreServer {

Json RemoteConfig::Build(const Json& overrides, const std::string& baseUrl) {
    // "crc" is a decimal text (0: no integrity check of the main manifest bundle) and "Sorry" a
    // JSON text, as the game reads them. Season 3 is the sample content's: three episodes told so
    // far, and the menu's last calendar page says more are coming.
    Json config = {
        {"serverUrl", baseUrl},
        {"BundlesUrl", baseUrl + "/bundles/"},
        {"episodes_count", 10},
        {"episodes_s2_count", 10},
        {"episodes_s3_count", 3},
        {"episodes_s4_count", 10},
        {"crc", "0"},
        {"ContactUsUrl", ""},
        {"TermsOfUseUrl", ""},
        {"PrivacyPolicyUrl", ""},
        {"AvailabilityUrl", baseUrl + "/servertime"},
        {"PostersUrl", baseUrl + "/bundles/"},
        {"GetUserDataUrl", baseUrl + "/read"},
        {"GetDateUrl", baseUrl + "/servertime"},
        {"SetUserDataUrl", baseUrl + "/update"},
        {"Announcing a new day", ""},
        {"Announcing a new day season 2", ""},
        {"Announcing a new day season 3", "New episodes of Summer Heat are on their way."},
        {"Announcing a new day season 4", ""},
        {"FbCheckUrl", ""},
        {"season1Status", ""},
        {"season2Status", ""},
        {"season3Status", ""},
        {"season4Status", ""},
        {"Sorry", "{}"},
    };
    for (const auto& [key, value] : overrides.items()) {
        config[key] = value;
    }
    return config;
}

}  // namespace EncoreServer
