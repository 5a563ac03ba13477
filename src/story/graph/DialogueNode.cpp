// The per-answer ports of a dialogue line follow its `answers` list.
#include "story/graph/DialogueNode.h"

namespace Dialogue {

DialogueNode::DialogueNode() : _answerPorts(std::string(kAnswerPortPrefix)) {}

void DialogueNode::Init() {
    if (currentSeason == 0) {
        currentSeason = 1;
    }
}

void DialogueNode::SyncPorts() {
    _answerPorts.Resize(*this, answers.size());
    SetExtraOutputs(_answerPorts.Ports());
}

Port* DialogueNode::AnswerPort(std::size_t index) const {
    return GetOutputPort(_answerPorts.NameAt(index));
}

}  // namespace Dialogue
