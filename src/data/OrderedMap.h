// A small dictionary that enumerates its entries in the order they were added, which is the
// order the storage document writes them in. Entries sit in one vector and their key hashes in
// another; a lookup compares hashes first, so the few dozen entries of a season or an episode need
// no tree or table. Removing an entry keeps the order of the others. Text keys (K = std::string)
// are stored as ShortText and read as string_view.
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

#include "data/ShortText.h"

template <typename K, typename V>
class OrderedMap {
public:
    using StoredKey = std::conditional_t<std::is_same_v<K, std::string>, ShortText, K>;
    using Entry = std::pair<StoredKey, V>;

    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Reserve(size_t count) {
        _entries.reserve(count);
        _hashes.reserve(count);
    }

    // Keys may be anything hashing and comparing like K (a string_view for string keys).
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
        const size_t hash = Hash(key);
        const size_t index = IndexOf(key, hash);
        if (index != npos) {
            _entries[index].second = std::move(value);
            return _entries[index].second;
        }
        return Append(hash, key, std::move(value));
    }

    // Appends a new entry; returns false and changes nothing when `key` is already present.
    template <typename Key>
    bool Add(const Key& key, V value) {
        const size_t hash = Hash(key);
        if (IndexOf(key, hash) != npos) {
            return false;
        }
        Append(hash, key, std::move(value));
        return true;
    }

    // For readers that fill an empty map from a source whose keys are nearly always distinct (a
    // JSON object): appends without looking for an existing entry. MergeRepeatedKeys() must
    // follow before the map is used.
    template <typename Key>
    V& AppendUnique(const Key& key, V value) {
        return Append(Hash(key), key, std::move(value));
    }

    // Gives a map filled by AppendUnique() the meaning of Set(): a key repeated later replaces
    // the earlier entry's value where that entry stands. Linear in the count when no key repeats.
    void MergeRepeatedKeys() {
        if (!HasRepeatedKeys()) {
            return;
        }
        std::vector<Entry> entries = std::move(_entries);
        Clear();
        for (Entry& entry : entries) {
            Set(Normal(entry.first), std::move(entry.second));
        }
    }

    template <typename Key>
    bool Remove(const Key& key) {
        const size_t index = IndexOf(key);
        if (index == npos) {
            return false;
        }
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
        _hashes.erase(_hashes.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    void Clear() {
        _entries.clear();
        _hashes.clear();
    }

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

    // Text keys of any form (literal, std::string, string_view) hash and compare as string_view.
    template <typename Key>
    static decltype(auto) Normal(const Key& key) {
        if constexpr (std::is_convertible_v<const Key&, std::string_view> &&
                      std::is_same_v<K, std::string>) {
            return std::string_view(key);
        } else {
            return (key);
        }
    }

    // Keys are short names; a multiply-mix over 8-byte words is several times cheaper than the
    // library's byte hash and spreads them as well as a linear scan needs.
    static size_t TextHash(std::string_view text) {
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        // Byte by byte: a short memcpy into the word would stall reading it back.
        uint64_t tail = 0;
        for (; i < text.size(); ++i) {
            tail = (tail << 8) | static_cast<unsigned char>(text[i]);
        }
        hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<size_t>(hash ^ (hash >> 29));
    }

    template <typename Key>
    static size_t Hash(const Key& key) {
        const auto& normal = Normal(key);
        if constexpr (std::is_same_v<std::decay_t<decltype(normal)>, std::string_view>) {
            return TextHash(normal);
        } else {
            return std::hash<std::decay_t<decltype(normal)>>{}(normal);
        }
    }

    template <typename Key>
    size_t IndexOf(const Key& key) const {
        return IndexOf(key, Hash(key));
    }

    // True when two entries have equal keys. Small maps use an open-addressed table of entry
    // indexes on the stack, larger ones fall back to the pairwise scan.
    bool HasRepeatedKeys() const {
        constexpr size_t kTable = 128;
        const size_t count = _entries.size();
        if (count > kTable / 2) {
            for (size_t i = 1; i < count; ++i) {
                if (IndexOf(Normal(_entries[i].first), _hashes[i]) < i) {
                    return true;
                }
            }
            return false;
        }
        uint8_t table[kTable];
        std::memset(table, 0xFF, sizeof table);
        for (size_t i = 0; i < count; ++i) {
            size_t slot = _hashes[i] & (kTable - 1);
            for (; table[slot] != 0xFF; slot = (slot + 1) & (kTable - 1)) {
                const size_t other = table[slot];
                if (_hashes[other] == _hashes[i] && _entries[other].first == _entries[i].first) {
                    return true;
                }
            }
            table[slot] = static_cast<uint8_t>(i);
        }
        return false;
    }
    template <typename Key>
    size_t IndexOf(const Key& key, size_t hash) const {
        const auto& normal = Normal(key);
        const uint32_t shortHash = static_cast<uint32_t>(hash);
        for (size_t i = 0; i < _hashes.size(); ++i) {
            if (_hashes[i] == shortHash && _entries[i].first == normal) {
                return i;
            }
        }
        return npos;
    }

    template <typename Key>
    V& Append(size_t hash, const Key& key, V&& value) {
        _hashes.push_back(static_cast<uint32_t>(hash));
        // The key is built in place from any text form, so it is written once.
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(Normal(key)),
                              std::forward_as_tuple(std::move(value)));
        return _entries.back().second;
    }

    std::vector<Entry> _entries;
    std::vector<uint32_t> _hashes;  // beside the entries, so a lookup scans a few cache lines
};
