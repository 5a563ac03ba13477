// A line of dialogue: who says it, how they look, the text, and the answers offered after it.
// Each answer has its own way out, the output port "answers " followed by its index; a line with
// no answers goes on through "output" on a tap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"
#include "story/graph/CharacterInfo.h"
#include "story/graph/IndexedPorts.h"

namespace Dialogue {

class DialogueNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "DialogueNode";
    static constexpr std::string_view kAnswerPortPrefix = "answers ";

    DialogueNode();

    std::string_view TypeName() const override { return kTypeName; }
    // An unset season (0) becomes season 1.
    void Init() override;
    // The line's text.
    std::optional<std::string> GetValue(const Port& port) const override { return text; }
    // One port per entry of `answers`.
    void SyncPorts() override;

    // The way out of answer `index`, or nullptr when there is no such answer port.
    Port* AnswerPort(std::size_t index) const;

    // None for a narrator-style line labelled with Name.
    std::shared_ptr<const CharacterInfo> character;
    std::string Name;
    std::string currentPose;
    std::string currentEmotion;
    std::string currentAddon;
    int32_t currentSeason = 0;
    std::string text;
    std::string system_message;
    std::vector<Answer> answers;
    std::vector<Marker> markers;

private:
    IndexedPorts _answerPorts;
};

}  // namespace Dialogue
