// The account choice of the start-up; see SocialAccInitTask.h.
#include "core/flow/SocialAccInitTask.h"

#include "backend/ConfigurationManager.h"
#include "backend/SignInTokens.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "data/SocialNames.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"
#include "social/SignInAccounts.h"
#include "social/SocialAuth.h"

namespace Flow {

namespace {

using Constants::Social::NetworkType;

void LogChoice(const char* text) {
    Dbg::Log(std::string("[SocialAccInitTask] :: Process :: ") + text, Dbg::Green);
}

}  // namespace

// Takes the first account that has both its login flag and a non-empty id. The guest comes last
// without a test, so the choice does not run out. A player logged in with both Facebook and
// AppleID therefore gets the Facebook account, the only one whose choice carries a token.
SocialAccInitTask::Choice SocialAccInitTask::ChooseAccount() {
    FacebookManager& fb = GameCore::fb();
    if (fb.IsLoggedIn() && !fb.UserId().empty()) {
        LogChoice("We are logged in with Facebook");
        const auto current =
            SignInAccounts::Provider().Current(Platform::SignInService::SocialNetwork);
        return {current->accountId, static_cast<int>(NetworkType::Facebook), current->token};
    }
    InitAppleAuth& apple = GameCore::apple();
    // A kept "AppleLoggedIn" without its id is no account: the guest's document is loaded instead
    // of an empty id's.
    if (apple.AppleLoggedIn() && !apple.AppleUserId().empty()) {
        LogChoice("We are logged in with AppleID");
        return {apple.AppleUserId(), static_cast<int>(NetworkType::AppleID), {}};
    }
    SocialAuth& social = GameCore::social();
    if (social.IsSocialAccCreated() && !social.SocialAccId().empty()) {
        // Reached only when this account is the chosen one; a Facebook or AppleID login returns
        // before it.
        social.Init();
        LogChoice("We are logged in with SocialAcc");
        return {social.SocialAccId(), static_cast<int>(NetworkType::GooglePlayGames), {}};
    }
    LogChoice("We are logged in with guest account");
    return {SignInAccounts::GuestId(), static_cast<int>(NetworkType::Anonymus), {}};
}

// Only starts the work: the task ends in a later callback. The Apple status is checked first
// because the choice reads the Apple login.
void SocialAccInitTask::Process() {
    Dbg::Log("[SocialAccInitTask] :: Process :: Started", Dbg::Yellow);
    GameCore::apple().CheckStatus();
    const Choice choice = ChooseAccount();
    if (!choice.token.empty()) {
        SignInTokens::Shared().Keep(choice.userId, choice.token);
    }
    // Each network ChooseAccount can return needs an entry here, as `at` throws for a missing key.
    GameCore::social().currentSocialPlatform =
        Constants::Social::SocialNames().at(static_cast<NetworkType>(choice.platform));
    ConfigurationManager& config = GameCore::config();
    config.InitConfigManager(choice.userId);
    // The lambda keeps the task alive and carries its own copy of the id, since `choice` ends with
    // this method. The settings lead to LoadNewUser, and its callback to OnFinishTask.
    config._action.push_back([self = shared_from_this(), userId = choice.userId] {
        GameCore::playerInfo().LoadNewUser(userId, [self] { self->OnFinishTask(); });
    });
}

void SocialAccInitTask::OnFinishTask() {
    Dbg::Log("[SocialAccInitTask] :: OnFinishTask :: Processing finished", Dbg::Cyan);
    ATask::OnFinishTask();
    Dbg::Log("[SocialAccInitTask] :: OnFinishTask :: TaskFinished", Dbg::Green);
}

}  // namespace Flow
