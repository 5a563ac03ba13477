/*
 * Keeps the last address and the opener in function-local statics, which every call shares for the
 * whole run.
 */
#include "platform/services/WebPages.h"

namespace Platform {

std::string& WebPages::Last() {
    static std::string url;
    return url;
}

std::function<void(const std::string&)>& WebPages::Opener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

void WebPages::Open(std::string_view url) {
    // Recorded before the opener is tested, so LastOpened() reports the address even with none
    // set.
    Last() = std::string(url);
    if (Opener()) {
        Opener()(Last());
    }
}

const std::string& WebPages::LastOpened() {
    return Last();
}

void WebPages::SetOpener(std::function<void(const std::string&)> opener) {
    Opener() = std::move(opener);
}

void WebPages::Reset() {
    Last().clear();
    Opener() = {};
}

}  // namespace Platform
