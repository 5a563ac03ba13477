// The per-entry ports of a comparison node follow its `data` list.
#include "story/graph/ComparsionNode.h"

namespace Dialogue {

ComparsionNode::ComparsionNode() : _dataPorts(std::string(kDataPortPrefix)) {}

void ComparsionNode::SyncPorts() {
    _dataPorts.Resize(*this, data.size());
    SetExtraOutputs(_dataPorts.Ports());
}

Port* ComparsionNode::DataPort(std::size_t index) const {
    return GetOutputPort(_dataPorts.NameAt(index));
}

}  // namespace Dialogue
