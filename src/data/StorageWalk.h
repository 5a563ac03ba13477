// The walk over a storage record that builds either of its two documents, written once for
// every consumer: a sink receives keys, objects and holder values (the JSON writer streams them,
// the dictionary builder collects them). Every holder the walk visits is reset, whether or not it
// was included, so a save leaves the whole storage clean.
//
// The whole document (ignoreIsChanged true) nests records as objects, one member per field in
// declaration order. The changed-fields document is flat: a changed holder of the record is
// written under its field name; inside a dictionary that is not itself changed, a changed holder
// is written as "field.key" and a record's own changed fields as "field.key.member"; a
// dictionary holder that is changed is written whole under its field name. Keys are joined
// verbatim.
//
// Sink interface: Key(std::string_view), BeginObject(), EndObject(), and Value(holder) for every
// single and list holder type the records use.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/values/DataValue.h"
#include "data/values/DataValueDict.h"
#include "data/values/DataValueList.h"
#include "data/values/IStorable.h"
#include "data/values/OrderedMap.h"

template <typename Sink>
class StorageWalk {
public:
    explicit StorageWalk(Sink& sink) : _sink(sink) {}

    // Emits the members of `record`'s document into the object the sink has open.
    template <typename Record>
    void Members(Record& record, bool ignoreIsChanged) {
        record.VisitFields([this, ignoreIsChanged](std::string_view name, auto& field) {
            Field(name, field, ignoreIsChanged);
        });
    }

private:
    template <typename T>
    void Field(std::string_view name, DataValue<T>& holder, bool ignoreIsChanged) {
        Single(name, holder, ignoreIsChanged);
    }
    template <typename T>
    void Field(std::string_view name, DataValueList<T>& holder, bool ignoreIsChanged) {
        Single(name, holder, ignoreIsChanged);
    }
    template <typename V>
    void Field(std::string_view name, DataValueDict<std::string, V>& holder, bool ignoreIsChanged) {
        Entries(name, *holder.Value(), ignoreIsChanged, ignoreIsChanged || holder.IsChanged());
        holder.Reset();
    }
    template <typename V>
    void Field(std::string_view name, OrderedMap<std::string, V>& map, bool ignoreIsChanged) {
        Entries(name, map, ignoreIsChanged, ignoreIsChanged);
    }

    template <typename Holder>
    void Single(std::string_view name, Holder& holder, bool ignoreIsChanged) {
        if (ignoreIsChanged || holder.IsChanged()) {
            MemberKey(name, ignoreIsChanged);
            _sink.Value(holder);
        }
        holder.Reset();
    }

    // A dictionary's entries: as one object under the field name when `whole`, otherwise as
    // dotted members of the flat document.
    template <typename V>
    void Entries(std::string_view name, OrderedMap<std::string, V>& map, bool ignoreIsChanged,
                 bool whole) {
        if (whole) {
            MemberKey(name, ignoreIsChanged);
            _sink.BeginObject();
            for (auto& [key, value] : map) {
                WholeEntry(key, value);
            }
            _sink.EndObject();
            return;
        }
        for (auto& [key, value] : map) {
            ChangedEntry(name, key, value);
        }
    }

    template <typename V>
    void WholeEntry(std::string_view key, V& value) {
        _sink.Key(key);
        if constexpr (std::is_base_of_v<IStorable, V>) {
            _sink.Value(value);
            value.Reset();
        } else {
            _sink.BeginObject();
            Members(value, true);
            _sink.EndObject();
        }
    }

    template <typename V>
    void ChangedEntry(std::string_view field, std::string_view key, V& value) {
        if constexpr (std::is_base_of_v<IStorable, V>) {
            if (value.IsChanged()) {
                _sink.Key(PathKey(field, key));
                _sink.Value(value);
            }
            value.Reset();
        } else {
            _path.push_back(field);
            _path.push_back(key);
            Members(value, false);
            _path.resize(_path.size() - 2);
        }
    }

    // Inside a nested object (ignoreIsChanged) keys are plain; in the flat document they carry
    // the dotted path of the records above.
    void MemberKey(std::string_view name, bool ignoreIsChanged) {
        if (ignoreIsChanged || _path.empty()) {
            _sink.Key(name);
            return;
        }
        _sink.Key(PathKey(name));
    }

    // The flat document's key: the path of the records above and `last`, joined with ".". Built
    // only for members that are written, so walking thousands of clean flags costs no text work.
    std::string_view PathKey(std::string_view last) {
        _key.clear();
        for (std::string_view segment : _path) {
            (_key += segment) += '.';
        }
        _key += last;
        return _key;
    }
    std::string_view PathKey(std::string_view field, std::string_view entry) {
        PathKey(field);
        (_key += '.') += entry;
        return _key;
    }

    Sink& _sink;
    std::vector<std::string_view> _path;  // field and key of every record above, flat document
    std::string _key;
};
