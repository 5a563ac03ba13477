// A tracked single value: a number, a flag or a nullable text. Every write marks it changed, even
// one that stores the value it already held, so that writing a field always sends it.
#pragma once

#include <utility>

#include "data/values/IStorable.h"
#include "data/values/ValueConversion.h"

template <typename T>
class DataValue final : public IStorable {
public:
    // A clean holder with T's default: 0, false, 0.0 or a null text.
    DataValue() = default;
    // A holder made with a value counts as written.
    explicit DataValue(T value) : _genericValue(std::move(value)), _isChanged(true) {}

    const T& Value() const { return _genericValue; }
    void SetValue(T value) {
        _genericValue = std::move(value);
        _isChanged = true;
    }

    bool IsChanged() const override { return _isChanged; }
    void Reset() override { _isChanged = false; }
    // Marks the holder written without touching the value, so the next save sends it again.
    void SetItChanged() { _isChanged = true; }

    DataResult TrySet(const UntypedValue& value) override {
        T converted = _genericValue;
        DataResult result = ValueConversion::To(value, converted);
        if (result) {
            SetValue(std::move(converted));
        }
        return result;
    }
    UntypedValue TryGet() const override { return UntypedValue(_genericValue); }

private:
    T _genericValue{};
    bool _isChanged = false;
};
