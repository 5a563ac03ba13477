// A tracked dictionary that enumerates in the order entries were added. Adding, replacing,
// removing and clearing mark it changed; reads do not, and neither does a change inside an
// entry's value (an episode's markers carry their own marks). The inner dictionary is shared, not
// copied, exactly as with DataValueList.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <utility>

#include "data/values/IStorable.h"
#include "data/values/OrderedMap.h"

template <typename TKey, typename TValue>
class DataValueDict final : public IStorable {
public:
    using Dict = OrderedMap<TKey, TValue>;

    DataValueDict() : _genericValue(std::make_shared<Dict>()) {}
    DataValueDict(const DataValueDict&) = delete;
    DataValueDict& operator=(const DataValueDict&) = delete;
    DataValueDict(DataValueDict&&) = default;
    DataValueDict& operator=(DataValueDict&&) = default;

    const std::shared_ptr<Dict>& Value() const { return _genericValue; }
    // Adopts `dict` (which must not be null) as the inner dictionary.
    void SetValue(std::shared_ptr<Dict> dict) {
        assert(dict != nullptr && "DataValueDict::SetValue: the dictionary must exist");
        _genericValue = std::move(dict);
        _isChanged = true;
    }

    bool IsChanged() const override { return _isChanged; }
    void Reset() override { _isChanged = false; }

    // Takes a dictionary of exactly these key and value types, which becomes the inner one.
    DataResult TrySet(const UntypedValue& value) override {
        const auto* dict = value.As<std::shared_ptr<Dict>>();
        if (dict == nullptr || *dict == nullptr) {
            return DataResult::Failure("cannot store a " + std::string(value.KindName()) +
                                       " in a dictionary");
        }
        SetValue(*dict);
        return DataResult::Success();
    }
    UntypedValue TryGet() const override { return UntypedValue(_genericValue); }

    // Reads: no mark. An absent key is a programmer error for At(); test with ContainsKey() or
    // use Find(), which is the TryGetValue of this holder.
    size_t Count() const { return _genericValue->Count(); }
    template <typename Key>
    bool ContainsKey(const Key& key) const {
        return _genericValue->Contains(key);
    }
    template <typename Key>
    const TValue& At(const Key& key) const {
        return _genericValue->At(key);
    }
    template <typename Key>
    const TValue* Find(const Key& key) const {
        return _genericValue->Find(key);
    }
    // Changing the value found does not mark the holder.
    template <typename Key>
    TValue* Find(const Key& key) {
        return _genericValue->Find(key);
    }
    auto Keys() const { return _genericValue->Keys(); }
    auto begin() { return _genericValue->begin(); }
    auto end() { return _genericValue->end(); }
    auto begin() const { return std::as_const(*_genericValue).begin(); }
    auto end() const { return std::as_const(*_genericValue).end(); }

    // Writes: each marks the holder changed.
    void Set(TKey key, TValue value) {
        _genericValue->Set(std::move(key), std::move(value));
        _isChanged = true;
    }
    // Adds a new entry; an existing key is left alone, returns false and does not mark.
    bool Add(TKey key, TValue value) {
        if (!_genericValue->Add(std::move(key), std::move(value))) {
            return false;
        }
        _isChanged = true;
        return true;
    }
    // Removes the entry; false when there was none (the holder is marked anyway).
    template <typename Key>
    bool Remove(const Key& key) {
        _isChanged = true;
        return _genericValue->Remove(key);
    }
    void Clear() {
        _genericValue->Clear();
        _isChanged = true;
    }

private:
    std::shared_ptr<Dict> _genericValue;
    bool _isChanged = false;
};
