// Port lookup by name for every node kind.
#include "story/graph/BaseNode.h"

namespace Dialogue {

namespace {

Port* FindByName(const std::vector<Port*>& ports, std::string_view name) {
    for (Port* port : ports) {
        if (port->Name() == name) {
            return port;
        }
    }
    return nullptr;
}

}  // namespace

// The lists point at this node's own ports, which is why nodes cannot be copied. The ports are
// declared before the lists and so exist when their addresses are taken.
BaseNode::BaseNode()
    : input(*this, "input", Port::Direction::Input),
      output(*this, "output", Port::Direction::Output),
      _inputs{&input},
      _outputs{&output} {}

Port* BaseNode::GetOutputPort(std::string_view name) const {
    return FindByName(_outputs, name);
}

Port* BaseNode::GetInputPort(std::string_view name) const {
    return FindByName(_inputs, name);
}

bool BaseNode::HasConnectedInput() const {
    for (const Port* port : _inputs) {
        if (port->IsConnected()) {
            return true;
        }
    }
    return false;
}

void BaseNode::SetExtraOutputs(const std::vector<Port*>& extra) {
    // Starting again from the default port lets SyncPorts call this repeatedly without piling up
    // old entries, and keeps "output" first.
    _outputs.assign(1, &output);
    _outputs.insert(_outputs.end(), extra.begin(), extra.end());
}

}  // namespace Dialogue
