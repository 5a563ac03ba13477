// What every tracked holder of the player document offers, so that the document's reader,
// walker and writer can handle holders without knowing their element types. A holder remembers
// whether it was written since it was last cleared; only written holders reach the backend.
#pragma once

#include "data/values/DataResult.h"
#include "data/values/UntypedValue.h"

class IStorable {
public:
    // True when the holder was written since the last Reset().
    virtual bool IsChanged() const = 0;
    // Clears the written mark; the value stays.
    virtual void Reset() = 0;
    // Converts `value` to the holder's type, stores it and marks the holder written. A value that
    // does not convert is an error and leaves value and mark as they were.
    virtual DataResult TrySet(const UntypedValue& value) = 0;
    // The stored value, untyped. Collections come out as the holder's own inner collection.
    virtual UntypedValue TryGet() const = 0;

protected:
    // Holders are fields, never deleted through this interface; a non-virtual destructor lets
    // the thousands of flags of a document be freed without a call each.
    ~IStorable() = default;
    IStorable() = default;
    IStorable(const IStorable&) = default;
    IStorable(IStorable&&) = default;
    IStorable& operator=(const IStorable&) = default;
    IStorable& operator=(IStorable&&) = default;
};
