// Leaves the episode player for another screen (character builder, global screen, dressing up)
// or finishes the episode ("MainMenu"), with what that screen offers and where to come back.
#pragma once

#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"

namespace Dialogue {

class EndNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "EndNode";

    std::string_view TypeName() const override { return kTypeName; }

    std::string scene_name;
    std::string next_build;
    std::string next_episode;
    std::vector<Clothes> clothes;
    std::vector<Characters> characters;
    std::vector<Tattoo> tattoos;
    std::string outfit;
    ImageRef background;
    // Authoring aids only.
    std::string globalscreen_path;
    std::string dressingup_path;
    std::string episodend_path;
};

}  // namespace Dialogue
