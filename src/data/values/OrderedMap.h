// A small dictionary that enumerates its entries in the order they were added, which is the
// order the storage document writes them in. Entries sit in one vector (one allocation per map,
// which matters when a document holds hundreds of episodes); a lookup compares keys in turn,
// which for the few dozen entries of a season or an episode beats a tree or a table. Removing an
// entry keeps the order of the others. Text keys (K = std::string) are stored as ShortText and
// read as string_view.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/values/ShortText.h"

template <typename K, typename V>
class OrderedMap {
public:
    using StoredKey = std::conditional_t<std::is_same_v<K, std::string>, ShortText, K>;
    using Entry = std::pair<StoredKey, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Reserve(size_t count) { _entries.reserve(count); }

    // Keys may be anything comparing like K (a string_view or a literal for text keys).
    template <typename Key>
    V* Find(const Key& key) {
        const size_t index = IndexOf(key);
        return index == npos ? nullptr : &_entries[index].second;
    }
    template <typename Key>
    const V* Find(const Key& key) const {
        const size_t index = IndexOf(key);
        return index == npos ? nullptr : &_entries[index].second;
    }
    template <typename Key>
    bool Contains(const Key& key) const {
        return IndexOf(key) != npos;
    }

    // The value under `key`, which must be present: test with Contains or use Find first.
    template <typename Key>
    const V& At(const Key& key) const {
        const V* value = Find(key);
        assert(value != nullptr && "OrderedMap::At: key is absent; test with Contains first");
        return *value;
    }

    // Stores `value` under `key`: an existing entry is replaced where it stands, a new one is
    // appended. Returns the stored value.
    template <typename Key>
    V& Set(const Key& key, V value) {
        const size_t index = IndexOf(key);
        if (index != npos) {
            _entries[index].second = std::move(value);
            return _entries[index].second;
        }
        return Append(key, std::move(value));
    }

    // Appends a new entry; returns false and changes nothing when `key` is already present.
    template <typename Key>
    bool Add(const Key& key, V value) {
        if (IndexOf(key) != npos) {
            return false;
        }
        Append(key, std::move(value));
        return true;
    }

    // Fills an empty map from a source whose keys are nearly always distinct (a JSON object),
    // keeping Set()'s meaning for a key that comes again: its earlier entry, where it stands,
    // takes the new value. Each key costs a probe of a small table on the stack instead of a scan
    // of the entries so far; past 64 entries it falls back to Set().
    class Filler {
    public:
        explicit Filler(OrderedMap& map) : _map(map) {
            assert(map.Empty() && "OrderedMap::Filler: the map must start empty");
            std::memset(_table, kFree, sizeof _table);
        }

        // The value to fill in for `key`: a new entry's, or the earlier entry's, reset.
        template <typename Key>
        V& ValueFor(const Key& key) {
            const size_t count = _map._entries.size();
            if constexpr (!std::is_same_v<StoredKey, ShortText>) {
                return _map.Set(key, V{});
            } else {
                if (count >= kMaxEntries) {
                    return _map.Set(key, V{});
                }
                const std::string_view text = Normal(key);
                const uint32_t hash = TextHash(text);
                size_t slot = hash & (kTable - 1);
                for (; _table[slot] != kFree; slot = (slot + 1) & (kTable - 1)) {
                    const size_t other = _table[slot];
                    if (_hashes[other] == hash && _map._entries[other].first == text) {
                        _map._entries[other].second = V{};
                        return _map._entries[other].second;
                    }
                }
                _table[slot] = static_cast<uint8_t>(count);
                _hashes[count] = hash;
                return _map.Append(text);
            }
        }

    private:
        static constexpr size_t kTable = 128;
        static constexpr size_t kMaxEntries = kTable / 2;
        static constexpr uint8_t kFree = 0xFF;

        OrderedMap& _map;
        uint8_t _table[kTable];  // entry index per slot, open addressing
        uint32_t _hashes[kMaxEntries];
    };

    template <typename Key>
    bool Remove(const Key& key) {
        const size_t index = IndexOf(key);
        if (index == npos) {
            return false;
        }
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    void Clear() { _entries.clear(); }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_entries.size());
        for (const Entry& entry : _entries) {
            keys.push_back(K(entry.first));
        }
        return keys;
    }

    // Entries in order. Values may be changed through the iterators; keys must not be.
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Text keys of any form (literal, std::string, string_view) compare as string_view.
    template <typename Key>
    static decltype(auto) Normal(const Key& key) {
        if constexpr (std::is_convertible_v<const Key&, std::string_view> &&
                      std::is_same_v<K, std::string>) {
            return std::string_view(key);
        } else {
            return (key);
        }
    }

    template <typename Key>
    size_t IndexOf(const Key& key) const {
        const auto& normal = Normal(key);
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].first == normal) {
                return i;
            }
        }
        return npos;
    }

    // Spots repeats only, so it may collide (a collision costs one key comparison): the length
    // and the last eight bytes, where numbered names such as "episode 12" or "choice_7" differ,
    // with one multiply.
    static uint32_t TextHash(std::string_view text) {
        uint64_t last = 0;
        if (text.size() >= 8) {
            std::memcpy(&last, text.data() + text.size() - 8, 8);
        } else {
            for (char c : text) {
                last = (last << 8) | static_cast<unsigned char>(c);
            }
        }
        return static_cast<uint32_t>(((last ^ text.size()) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    template <typename Key>
    V& Append(const Key& key, V&& value) {
        // The key is built in place from any text form, so it is written once.
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(Normal(key)),
                              std::forward_as_tuple(std::move(value)));
        return _entries.back().second;
    }
    // The same with the value default-constructed in place.
    template <typename Key>
    V& Append(const Key& key) {
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(Normal(key)),
                              std::forward_as_tuple());
        return _entries.back().second;
    }

    std::vector<Entry> _entries;
};
