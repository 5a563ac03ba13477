// The dressing-up screen, opened by an end node for one occasion (the outfit type). The screen
// records the occasion as the current outfit type only when a dress is confirmed for it: an
// occasion without a stored dress would draw her in "Casual" on every later screen. Leaving
// through the screen's save moves the season on to the end node's episode and build and uploads.
// Leaving by the exit button skips onExit, so the position and the outfit type stay as they were.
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
    // The occasion's outfit type; empty for none.
    std::string Outfit;
};

}  // namespace Model::PlayerStates
