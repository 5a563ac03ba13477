// Collects the storage walk's output as a dictionary of untyped values: the form of the documents
// that code other than the JSON writer inspects. Holder values come from TryGet(), so lists are
// the holders' own lists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/values/IStorable.h"
#include "data/values/UntypedValue.h"

class UntypedDictBuilder {
public:
    UntypedDictBuilder() { _open.push_back({std::string(), std::make_shared<UntypedDict>()}); }

    // The outermost dictionary, once every object opened has been closed.
    std::shared_ptr<UntypedDict> Result() const { return _open.front().second; }

    // The sink interface of StorageWalk.
    void Key(std::string_view key) { _key.assign(key); }
    void BeginObject() { _open.push_back({std::move(_key), std::make_shared<UntypedDict>()}); }
    void EndObject() {
        auto [key, dict] = std::move(_open.back());
        _open.pop_back();
        _open.back().second->Set(std::move(key), UntypedValue(std::move(dict)));
    }
    void Value(const IStorable& holder) { _open.back().second->Set(_key, holder.TryGet()); }

private:
    std::vector<std::pair<std::string, std::shared_ptr<UntypedDict>>> _open;  // key, dictionary
    std::string _key;
};
