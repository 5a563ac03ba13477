// The node ids of the last pack, kept beside its output (".node-ids", which the server does not
// list), so that the next pack can say which ids it would drop: a player saved on a dropped node
// starts its build again from the start.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "story/loading/ContentProblem.h"

namespace Pack {

class ContentFolder;

class NodeIdRecord {
public:
    static constexpr const char* kFileName = ".node-ids";

    // Every node id of every build in `folder`, with the authored file it is in.
    static NodeIdRecord Of(const ContentFolder& folder);
    // The record of the last pack into `output`; empty when there was none.
    static NodeIdRecord Read(const std::filesystem::path& output);

    // A warning for each id of `earlier` that this record does not have.
    std::vector<Dialogue::ContentProblem> Dropped(const NodeIdRecord& earlier) const;
    // "ID<TAB>FILE" lines in id order.
    std::string ToText() const;

    const std::map<std::string, std::string>& Files() const { return _files; }

private:
    std::map<std::string, std::string> _files;  // id -> authored file
};

}  // namespace Pack
