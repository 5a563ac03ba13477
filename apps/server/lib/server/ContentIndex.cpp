#include "server/ContentIndex.h"

#include <mutex>

namespace EncoreServer {

namespace fs = std::filesystem;

ContentIndex::ContentIndex(fs::path folder) : _folder(std::move(folder)) {
    Rescan();
}

fs::file_time_type ContentIndex::FolderTime() const {
    std::error_code ec;
    const auto t = fs::last_write_time(_folder, ec);
    return ec ? fs::file_time_type{} : t;
}

void ContentIndex::Rescan() {
    if (_folder.empty()) {
        return;
    }
    std::unordered_map<std::string, Entry> entries;
    const auto time = FolderTime();
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(_folder, ec)) {
        std::error_code statError;
        const std::string name = item.path().filename().string();
        // Hidden files are the packer's temporaries; only finished, regular files are served.
        if (name.empty() || name[0] == '.' || !item.is_regular_file(statError)) {
            continue;
        }
        entries.emplace(name, Entry{item.path()});
    }
    std::unique_lock lock(_mutex);
    _entries = std::move(entries);
    _scannedTime = time;
}

std::optional<ContentIndex::Entry> ContentIndex::Lookup(const std::string& name) const {
    std::shared_lock lock(_mutex);
    auto it = _entries.find(name);
    if (it == _entries.end()) {
        return std::nullopt;
    }
    return it->second;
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
