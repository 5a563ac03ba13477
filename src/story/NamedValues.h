// A small map from name to value that keeps the order in which names were first added, so that
// markers are written out in a stable, readable order. Names are compared exactly (ordinal,
// case-sensitive). Seasons hold tens of markers, so a linear scan is the fastest lookup here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Dialogue {

template <typename T>
class NamedValues {
public:
    using Entry = std::pair<std::string, T>;

    // The value stored under `name`, or nullptr.
    T* Find(std::string_view name) {
        for (Entry& entry : _entries) {
            if (entry.first == name) {
                return &entry.second;
            }
        }
        return nullptr;
    }
    const T* Find(std::string_view name) const {
        return const_cast<NamedValues*>(this)->Find(name);
    }
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    // Replaces the value of `name`, or adds it at the end.
    void Put(std::string_view name, T value) {
        if (T* existing = Find(name)) {
            *existing = std::move(value);
            return;
        }
        _entries.emplace_back(std::string(name), std::move(value));
    }

    // Removes `name` when present; returns whether it was.
    bool Remove(std::string_view name) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->first == name) {
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    bool operator==(const NamedValues&) const = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace Dialogue
