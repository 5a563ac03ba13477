// The main menu. Entering it makes sure the current season's posters are loaded (behind the
// blocking overlay when they are not) before the menu scene loads. The six flags tell the menu
// what to show when it opens: the double-reward panel, the review prompt, the social sign-in
// offer, the special-deal check, the starter pack, and (OpenSettings false) the apology check.
#pragma once

#include <memory>

#include "core/player/PlayerState.h"

class PostersLoader;

namespace Model::PlayerInfo {

class MainMenuState : public PlayerState {
public:
    MainMenuState(bool DoubleReward, bool showReview, bool openSettings, bool showFB,
                  bool showOffer, bool showStarterPack)
        : _doubleReward(DoubleReward),
          ShowReview(showReview),
          OpenSettings(openSettings),
          ShowFB(showFB),
          ShowOffer(showOffer),
          ShowStarterPack(showStarterPack) {}

    void onEnter() override;
    void onExit() override {}

    bool _doubleReward;
    bool ShowReview;
    bool OpenSettings;
    bool ShowFB;
    bool ShowOffer;
    bool ShowStarterPack;

    // Replaces the posters loader (tests); none restores the bundle manager's own.
    static void SetPostersLoader(std::shared_ptr<PostersLoader> loader);

private:
    static std::shared_ptr<PostersLoader>& Loader();
};

}  // namespace Model::PlayerInfo
