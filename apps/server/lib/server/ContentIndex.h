// The packed content folder: bundles and their "<name>.manifest" files side by side. The folder
// is listed once at start; a request names an entry of that list and is never turned into a
// path itself. A name that is not listed triggers a new listing only when the folder changed
// since the last one (its modification time), so new packs appear without a restart and misses
// cost a stat. Rescan() forces a new listing (the executable calls it on SIGHUP).
//
// Symbolic links are followed only to files inside the folder: a link pointing elsewhere (say to
// /etc/passwd) is not listed, and a listed name is resolved again when it is found, since a link
// may have been re-pointed since the listing.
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
        std::filesystem::path path;  // resolved: no symbolic links left, inside the folder
    };
    // The listed file called `name`, if any, and if it still resolves to a regular file inside
    // the folder. Its size is read when it is opened, since a pack may have replaced it since
    // the listing; open it without following links (O_NOFOLLOW).
    std::optional<Entry> Find(const std::string& name);
    void Rescan();

private:
    std::optional<Entry> Lookup(const std::string& name) const;
    std::filesystem::file_time_type FolderTime() const;
    // `path` with every link resolved, when that is a regular file inside `root`.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        const std::filesystem::path& path);

    const std::filesystem::path _folder;
    std::filesystem::path _root;  // the folder resolved, empty until it exists
    mutable std::shared_mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::filesystem::file_time_type _scannedTime{};
};

}  // namespace EncoreServer
