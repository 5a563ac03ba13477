// Leaves a screen that a story end node opened (dressing up, the global screen) and goes on
// reading. The screen's state is left first, so that its exit step writes where the story goes
// on; the episode player then opens there when that episode's bundle is loaded, and otherwise the
// loading screen downloads the episode and opens it: an end node may move the story into an
// episode not downloaded yet, where the episode player alone would open on nothing.
#pragma once

namespace Model::PlayerStates {
class Player;
}

namespace Model::Scenes {

class EpisodeContinuation {
public:
    static void Continue(PlayerStates::Player& player);
};

}  // namespace Model::Scenes
