// The start-up's account choice: the first of the social network, the phone maker's account, the
// games service and the guest account that applies; then the remote settings for that account,
// and the account's document (PlayerInfo::LoadNewUser). Finishes when the document is loaded.
#pragma once

#include <string>

#include "core/tasks/ATask.h"
#include "platform/services/SignInProvider.h"

namespace Flow {

class SocialAccInitTask : public ATask {
public:
    // The account the choice settled on.
    struct Choice {
        std::string userId;
        int platform = 0;   // Constants::Social::NetworkType
        std::string token;  // the sign-in token; empty for the guest
    };

    SocialAccInitTask() { _loadingText = "Loading your account"; }

    void Process() override;
    void OnFinishTask() override;

    // The choice for this device now (after the phone maker's status check).
    static Choice ChooseAccount();
};

}  // namespace Flow
