// The tracked-value reader of the storage document: parses the backend's response envelope
// ({"data": <document>}) with simdjson and fills a storage's holders directly, following the
// holders' own rules, so that every holder read comes out changed (PlayerInfo clears the marks of
// a document it takes from the backend):
// - an array fills a fresh list holder element by element through Add (an empty array leaves a
//   clean, empty list);
// - an object fills a dictionary: a dictionary holder is given the new dictionary as its value,
//   a plain dictionary (outfits, markers, seasons, ...) takes each entry in, replacing entries of
//   the same key; records inside are read with their own creation defaults first;
// - anything else goes to a single holder through TrySet; a text that reads as a date and time
//   (and holds no line feed) is first rewritten as 2024-05-01T10:00:00Z.
// Members that name no field are ignored; fields without a member keep their defaults, and so do
// collections and records given null. A value of the wrong kind fails the read with its path.
#pragma once

#include <memory>
#include <string_view>

#include "data/values/DataResult.h"

class NewStorage;

class DataValueConverter {
public:
    DataValueConverter();
    ~DataValueConverter();
    DataValueConverter(const DataValueConverter&) = delete;
    DataValueConverter& operator=(const DataValueConverter&) = delete;

    // Reads `json`, a response envelope, into `storage`, which the caller made fresh. On failure
    // (invalid JSON, no object, a missing or null data member, a value that does not convert)
    // `storage` is partly filled and must be thrown away.
    DataResult ReadResponse(std::string_view json, NewStorage& storage);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
