/*
 * Keeps a list of the servable files in one folder and answers lookups by name from it. Find tries
 * the list first and rescans only when the folder's modification time differs from that of the
 * last listing. The mutex guards the root, the entries and that time, which Rescan replaces
 * together.
 */
#include "server/ContentIndex.h"

#include <algorithm>
#include <mutex>

namespace EncoreServer {

namespace fs = std::filesystem;

ContentIndex::ContentIndex(fs::path folder) : _folder(std::move(folder)) {
    Rescan();
}

fs::file_time_type ContentIndex::FolderTime() const {
    std::error_code ec;
    const auto t = fs::last_write_time(_folder, ec);
    // A folder that cannot be read gives the same value `_scannedTime` starts with, so while it
    // stays missing a miss causes no rescan, and its appearance does.
    return ec ? fs::file_time_type{} : t;
}

std::optional<fs::path> ContentIndex::Resolve(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    if (ec || root.empty()) {
        return std::nullopt;
    }
    // Compares whole path components: for root /srv/pack, the file /srv/pack2/a differs at the
    // second name, although it would pass a comparison of string prefixes.
    const auto [rootEnd, _] =
        std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end() || resolved == root || !fs::is_regular_file(resolved, ec) || ec) {
        return std::nullopt;
    }
    return resolved;
}

void ContentIndex::Rescan() {
    if (_folder.empty()) {
        return;
    }
    std::unordered_map<std::string, Entry> entries;
    // Taken before the listing: a file added meanwhile makes the folder's time differ from the
    // stored one, so a later miss lists again.
    const auto time = FolderTime();
    std::error_code ec;
    fs::path root = fs::canonical(_folder, ec);
    if (ec) {
        root.clear();
    }
    for (const auto& item : fs::directory_iterator(_folder, ec)) {
        const std::string name = item.path().filename().string();
        // Hidden files are the packer's temporaries; only finished, regular files are served.
        if (name.empty() || name[0] == '.' || !Resolve(root, item.path())) {
            continue;
        }
        entries.emplace(name, Entry{item.path()});
    }
    // The listing above runs without the lock, so lookups go on with the old entries until this
    // swap.
    std::unique_lock lock(_mutex);
    _root = std::move(root);
    _entries = std::move(entries);
    _scannedTime = time;
}

std::optional<ContentIndex::Entry> ContentIndex::Lookup(const std::string& name) const {
    fs::path root;
    fs::path listed;
    {
        std::shared_lock lock(_mutex);
        auto it = _entries.find(name);
        if (it == _entries.end()) {
            return std::nullopt;
        }
        // Copied so that the file system calls in Resolve run after the lock is released.
        root = _root;
        listed = it->second.path;
    }
    auto resolved = Resolve(root, listed);
    if (!resolved) {
        return std::nullopt;
    }
    return Entry{std::move(*resolved)};
}

std::optional<ContentIndex::Entry> ContentIndex::Find(const std::string& name) {
    if (auto entry = Lookup(name)) {
        return entry;
    }
    bool changed;
    {
        std::shared_lock lock(_mutex);
        changed = !_folder.empty() && FolderTime() != _scannedTime;
    }
    if (!changed) {
        return std::nullopt;
    }
    Rescan();
    return Lookup(name);
}

}  // namespace EncoreServer
