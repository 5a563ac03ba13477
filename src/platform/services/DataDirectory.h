// The persistent data directory: the one folder where the game keeps files between runs (pending
// requests, preferences, logs, caches). The root is settable so that the app can honour a command
// line option and tests can point it at a temporary folder; it is created on first use.
#pragma once

#include <filesystem>
#include <string>

namespace Platform {

class DataDirectory {
public:
    // The root folder, created (with its parents) if it does not exist yet. When it cannot be
    // created the path is still returned: the file operation that follows reports the failure.
    static const std::filesystem::path& Root();

    // The root as text without a trailing separator, so that a file name starting with "/" can be
    // appended directly ("<root>/requests.dat").
    static std::string PersistentDataPath();

    // Replaces the root; an empty path restores the default. Takes effect for later calls only.
    static void SetRoot(std::filesystem::path root);

    // $XDG_DATA_HOME/encore, else $HOME/.local/share/encore, else ./encore-data.
    static std::filesystem::path DefaultRoot();

private:
    static std::filesystem::path& Current();
};

}  // namespace Platform
