// The kinds of account a player signs in with, and the platform names the storage document keeps
// in `socialPlatform`. The numbers are stored and compared.
#pragma once

#include <map>
#include <string>

namespace Constants::Social {

enum class NetworkType {
    Anonymus = 0,
    GooglePlayGames = 1,
    GameCenter = 2,
    Facebook = 4,
    AppleID = 5,
};

inline const std::map<NetworkType, std::string>& SocialNames() {
    static const std::map<NetworkType, std::string> names = {
        {NetworkType::Anonymus, "GuestAccount"}, {NetworkType::GooglePlayGames, "GooglePlayGames"},
        {NetworkType::GameCenter, "GameCenter"}, {NetworkType::Facebook, "Facebook"},
        {NetworkType::AppleID, "AppleID"},
    };
    return names;
}

}  // namespace Constants::Social
