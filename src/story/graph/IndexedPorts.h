// Output ports made one per list entry and named by a prefix and the entry's index in decimal
// ("answers 0", "answers 1", ... or "data 0", ...). Shared by the node kinds whose ways out follow
// an authored list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "story/graph/Port.h"

namespace Dialogue {

class IndexedPorts {
public:
    explicit IndexedPorts(std::string prefix) : _prefix(std::move(prefix)) {}

    // Grows or shrinks the set to `count` ports owned by `node`. Ports that are kept keep their
    // connections; dropped ones are disconnected first.
    void Resize(BaseNode& node, std::size_t count);

    std::vector<Port*> Ports() const;
    std::size_t Count() const { return _ports.size(); }
    // "prefix" followed by the index.
    std::string NameAt(std::size_t index) const;

private:
    std::string _prefix;
    std::vector<std::unique_ptr<Port>> _ports;
};

}  // namespace Dialogue
