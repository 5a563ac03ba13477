// Follows the strongest relationship: one candidate per entry of `data`, each with its own way
// out, the output port "data " followed by the entry's index.
#pragma once

#include <vector>

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"
#include "story/graph/IndexedPorts.h"

namespace Dialogue {

class ComparsionNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "ComparsionNode";
    static constexpr std::string_view kDataPortPrefix = "data ";

    ComparsionNode();

    std::string_view TypeName() const override { return kTypeName; }
    // One port per entry of `data`.
    void SyncPorts() override;

    // The way out of entry `index`, or nullptr when there is no such entry port.
    Port* DataPort(std::size_t index) const;

    std::vector<ComparisonStore> data;

private:
    IndexedPorts _dataPorts;
};

}  // namespace Dialogue
