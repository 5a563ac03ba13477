// A tracked list. Every writing operation marks it changed (a Remove that finds nothing too);
// reads do not. The inner list is shared, not copied: Value() and TryGet() hand it out, and
// SetValue() adopts the caller's list. Changes made directly on a handed-out list bypass the mark,
// and so does a change inside an element: elements are not changed after being added.
#pragma once

#include <algorithm>
#include <cassert>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/values/IStorable.h"

template <typename T>
class DataValueList final : public IStorable {
public:
    using List = std::vector<T>;

    DataValueList() : _genericValue(std::make_shared<List>()) {}
    // Copies would share the inner list; holders are moved, never copied.
    DataValueList(const DataValueList&) = delete;
    DataValueList& operator=(const DataValueList&) = delete;
    DataValueList(DataValueList&&) = default;
    DataValueList& operator=(DataValueList&&) = default;

    const std::shared_ptr<List>& Value() const { return _genericValue; }
    // Adopts `list` (which must not be null) as the inner list.
    void SetValue(std::shared_ptr<List> list) {
        assert(list != nullptr && "DataValueList::SetValue: the list must exist");
        _genericValue = std::move(list);
        _isChanged = true;
    }

    bool IsChanged() const override { return _isChanged; }
    void Reset() override { _isChanged = false; }

    // Takes a list of exactly this element type, which becomes the inner list.
    DataResult TrySet(const UntypedValue& value) override {
        const auto* list = value.As<std::shared_ptr<List>>();
        if (list == nullptr || *list == nullptr) {
            return DataResult::Failure("cannot store a " + std::string(value.KindName()) +
                                       " in a list");
        }
        SetValue(*list);
        return DataResult::Success();
    }
    UntypedValue TryGet() const override { return UntypedValue(_genericValue); }

    // Reads: no mark.
    size_t Count() const { return _genericValue->size(); }
    const T& At(size_t index) const {
        assert(index < Count() && "DataValueList::At: index out of range");
        return (*_genericValue)[index];
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    // The index of the first equal item, or -1.
    int IndexOf(const T& item) const {
        auto it = std::find(_genericValue->begin(), _genericValue->end(), item);
        return it == _genericValue->end() ? -1 : static_cast<int>(it - _genericValue->begin());
    }
    template <typename Predicate>
    bool Exists(Predicate&& predicate) const {
        return std::any_of(_genericValue->begin(), _genericValue->end(), predicate);
    }
    typename List::const_iterator begin() const { return _genericValue->cbegin(); }
    typename List::const_iterator end() const { return _genericValue->cend(); }

    // Writes: each marks the holder changed.
    void SetAt(size_t index, T item) {
        assert(index < Count() && "DataValueList::SetAt: index out of range");
        (*_genericValue)[index] = std::move(item);
        _isChanged = true;
    }
    void Add(T item) {
        _genericValue->push_back(std::move(item));
        _isChanged = true;
    }
    void Insert(size_t index, T item) {
        assert(index <= Count() && "DataValueList::Insert: index out of range");
        _genericValue->insert(_genericValue->begin() + static_cast<std::ptrdiff_t>(index),
                              std::move(item));
        _isChanged = true;
    }
    // Removes the first equal item; false when there was none (the holder is marked anyway).
    bool Remove(const T& item) {
        _isChanged = true;
        const int index = IndexOf(item);
        if (index < 0) {
            return false;
        }
        _genericValue->erase(_genericValue->begin() + index);
        return true;
    }
    void RemoveAt(size_t index) {
        assert(index < Count() && "DataValueList::RemoveAt: index out of range");
        _genericValue->erase(_genericValue->begin() + static_cast<std::ptrdiff_t>(index));
        _isChanged = true;
    }
    void Clear() {
        _genericValue->clear();
        _isChanged = true;
    }

private:
    std::shared_ptr<List> _genericValue;
    bool _isChanged = false;
};
