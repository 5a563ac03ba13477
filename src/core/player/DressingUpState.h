// The dressing-up screen, opened by an end node for one occasion (the outfit type). The occasion
// is recorded as soon as the state is made; leaving through the screen's save moves the season on
// to the end node's episode and build and uploads. Leaving by the exit button skips onExit, so
// the position stays where it was.
#pragma once

#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

class DressingUpState : public PlayerState {
public:
    // `background` is the name of the background sprite, empty for none.
    DressingUpState(std::vector<Dialogue::Clothes> clothes, std::string nextEpisode,
                    std::string nextBuild, const Dialogue::ImageRef& background,
                    const std::string& outfit);

    void onEnter() override { LoadScene(Constants::System::Scene::DressingUp); }
    void onExit() override;

    std::vector<Dialogue::Clothes> _clothes;
    std::string _nextEpisode;
    std::string _nextBuild;
    std::string Background;
};

}  // namespace Model::PlayerStates
