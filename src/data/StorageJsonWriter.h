// Writes a storage's documents as compact JSON, streaming the walk's output straight into a
// reusable buffer (no intermediate tree). Nulls are written; floats get their shortest
// round-trip text. Owned by PlayerInfo; one instance is not meant for two threads.
#pragma once

#include <memory>
#include <string>

#include "data/Purchase.h"
#include "data/values/DataValue.h"
#include "data/values/DataValueList.h"

class NewStorage;

class StorageJsonWriter {
public:
    StorageJsonWriter();
    ~StorageJsonWriter();
    StorageJsonWriter(const StorageJsonWriter&) = delete;
    StorageJsonWriter& operator=(const StorageJsonWriter&) = delete;

    // The whole document (ignoreIsChanged) or the changed-fields document of `storage`, or
    // "null" when there is none. Resets every holder of the storage. Text that is not valid
    // UTF-8 is written with U+FFFD in place of each bad sequence, so the document always reads
    // back.
    std::string Write(NewStorage* storage, bool ignoreIsChanged);

    // The sink interface of StorageWalk.
    void Key(std::string_view key);
    void BeginObject();
    void EndObject();
    void Value(const DataValue<NullableString>& holder);
    void Value(const DataValue<int32_t>& holder);
    void Value(const DataValue<bool>& holder);
    void Value(const DataValue<float>& holder);
    void Value(const DataValueList<NullableString>& holder);
    void Value(const DataValueList<Purchase>& holder);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
