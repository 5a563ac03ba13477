// A small dictionary that enumerates its entries in the order they were added, which is the
// order the storage document writes them in. Entries sit in one vector beside their key hashes;
// a lookup compares hashes first, so the few dozen entries of a season or an episode need no
// tree or table. Removing an entry keeps the order of the others.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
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
    V& Set(K key, V value) {
        const size_t hash = Hash(key);
        const size_t index = IndexOf(key, hash);
        if (index != npos) {
            _entries[index].second = std::move(value);
            return _entries[index].second;
        }
        return Append(hash, std::move(key), std::move(value));
    }

    // Appends a new entry; returns false and changes nothing when `key` is already present.
    bool Add(K key, V value) {
        const size_t hash = Hash(key);
        if (IndexOf(key, hash) != npos) {
            return false;
        }
        Append(hash, std::move(key), std::move(value));
        return true;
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
            keys.push_back(entry.first);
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

    // Text keys of any form (literal, std::string, string_view) hash and compare as string_view;
    // the standard makes std::hash agree between std::string and std::string_view.
    template <typename Key>
    static decltype(auto) Normal(const Key& key) {
        if constexpr (std::is_convertible_v<const Key&, std::string_view>) {
            return std::string_view(key);
        } else {
            return (key);
        }
    }

    template <typename Key>
    static size_t Hash(const Key& key) {
        const auto& normal = Normal(key);
        return std::hash<std::decay_t<decltype(normal)>>{}(normal);
    }

    template <typename Key>
    size_t IndexOf(const Key& key) const {
        return IndexOf(key, Hash(key));
    }
    template <typename Key>
    size_t IndexOf(const Key& key, size_t hash) const {
        const auto& normal = Normal(key);
        for (size_t i = 0; i < _hashes.size(); ++i) {
            if (_hashes[i] == hash && _entries[i].first == normal) {
                return i;
            }
        }
        return npos;
    }

    V& Append(size_t hash, K key, V value) {
        _hashes.push_back(hash);
        _entries.emplace_back(std::move(key), std::move(value));
        return _entries.back().second;
    }

    std::vector<Entry> _entries;
    std::vector<size_t> _hashes;
};
