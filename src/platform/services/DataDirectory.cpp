/*
 * Picks the data folder on first use and keeps it in one static path. An empty path means not
 * chosen yet: Root then fills it from DefaultRoot, so after SetRoot with an empty path the next
 * Root call looks at the environment again.
 */
#include "platform/services/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace Platform {

namespace {

std::filesystem::path FromEnvironment(const char* name, const char* suffix) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the next choice is tried.
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return std::filesystem::path(value) / suffix;
}

}  // namespace

std::filesystem::path& DataDirectory::Current() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path DataDirectory::DefaultRoot() {
    if (auto xdg = FromEnvironment("XDG_DATA_HOME", "encore"); !xdg.empty()) {
        return xdg;
    }
    if (auto home = FromEnvironment("HOME", ".local/share/encore"); !home.empty()) {
        return home;
    }
    return std::filesystem::path("encore-data");
}

const std::filesystem::path& DataDirectory::Root() {
    std::filesystem::path& root = Current();
    if (root.empty()) {
        root = DefaultRoot();
    }
    std::error_code ignored;  // a failure surfaces at the first file operation inside it
    std::filesystem::create_directories(root, ignored);
    return root;
}

std::string DataDirectory::PersistentDataPath() {
    std::string text = Root().string();
    // "/data//" becomes "/data", while a lone "/" is kept.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

void DataDirectory::SetRoot(std::filesystem::path root) {
    Current() = std::move(root);
}

}  // namespace Platform
