// The packed content folder: bundles and their "<name>.manifest" files side by side. The folder
// is listed once at start; a request names an entry of that list and is never turned into a
// path itself. A name that is not listed triggers a new listing only when the folder changed
// since the last one (its modification time), so new packs appear without a restart and misses
// cost a stat. Rescan() forces a new listing (the executable calls it on SIGHUP).
#pragma once

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace EncoreServer {

class ContentIndex {
public:
    // An empty `folder` serves nothing.
    explicit ContentIndex(std::filesystem::path folder);

    struct Entry {
        std::filesystem::path path;
    };
    // The listed file called `name`, if any. Its size is read when it is opened, since a pack
    // may have replaced it since the listing.
    std::optional<Entry> Find(const std::string& name);
    void Rescan();

private:
    std::optional<Entry> Lookup(const std::string& name) const;
    std::filesystem::file_time_type FolderTime() const;

    const std::filesystem::path _folder;
    mutable std::shared_mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::filesystem::file_time_type _scannedTime{};
};

}  // namespace EncoreServer
