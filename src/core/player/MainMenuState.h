// The main menu. Entering it makes sure the current season's posters are loaded (behind the
// blocking overlay when they are not) before the menu scene loads. Its Options tell the menu what
// to do when it opens; the menu reads them from the six flags below.
//
//     std::make_shared<MainMenuState>(MainMenuState::Options{.offerSocialSignIn = showFb});
#pragma once

#include <memory>

#include "core/player/PlayerState.h"

class PostersLoader;

namespace Model::PlayerStates {

class MainMenuState : public PlayerState {
public:
    // Everything off is the plain menu: no panel, no prompt, the apology check runs.
    struct Options {
        bool offerDoubleReward = false;  // the double-reward panel
        bool askForReview = false;       // the store's review prompt
        bool skipApologyCheck = false;   // no apology-window check this time
        bool offerSocialSignIn = false;  // the social sign-in offer panel
        bool checkSpecialDeal = false;   // the special-deal check
        bool offerStarterPack = false;   // the starter-pack pop-up, if its time-out allows
    };

    MainMenuState() : MainMenuState(Options{}) {}
    explicit MainMenuState(const Options& options)
        : _doubleReward(options.offerDoubleReward),
          ShowReview(options.askForReview),
          OpenSettings(options.skipApologyCheck),
          ShowFB(options.offerSocialSignIn),
          ShowOffer(options.checkSpecialDeal),
          ShowStarterPack(options.offerStarterPack) {}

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

}  // namespace Model::PlayerStates
