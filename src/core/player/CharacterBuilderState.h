// The character builder, opened by an end node with the dresses it offers. Leaving it moves the
// season on to the build the end node named; the builder's own save uploads the document.
#pragma once

#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

class CharacterBuilderState : public PlayerState {
public:
    CharacterBuilderState(std::string nextEpisode, std::string nextBuild,
                          std::vector<Dialogue::Clothes> clothes)
        : _clothes(std::move(clothes)),
          _nextEpisode(std::move(nextEpisode)),
          _nextBuild(std::move(nextBuild)) {}

    void onEnter() override { LoadScene(Constants::System::Scene::CharacterBuilder); }
    void onExit() override;

    std::vector<Dialogue::Clothes> _clothes;
    std::string _nextEpisode;
    std::string _nextBuild;
};

}  // namespace Model::PlayerStates
