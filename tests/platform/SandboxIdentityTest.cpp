// The sandbox sign-in's ids and tokens: a name is the same account on every device and per
// service, and only the key's holder can make a token that vouches for an id.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/SandboxIdentity.h"

namespace {

using Platform::SandboxIdentity;
using Platform::SignInService;

TEST(SandboxIdentity, AnAccountNameIsOneStableIdPerService) {
    const auto robin = SandboxIdentity::AccountId(SignInService::GamesService, "Robin");
    ASSERT_TRUE(robin);
    EXPECT_TRUE(SandboxIdentity::IsSandboxId(*robin)) << *robin;
    // Case and surrounding blanks do not make another account.
    EXPECT_EQ(SandboxIdentity::AccountId(SignInService::GamesService, "  robin "), robin);
    EXPECT_NE(SandboxIdentity::AccountId(SignInService::GamesService, "Robyn"), robin);
    EXPECT_NE(SandboxIdentity::AccountId(SignInService::SocialNetwork, "Robin"), robin);
    EXPECT_NE(SandboxIdentity::AccountId(SignInService::PhoneMaker, "Robin"), robin);
}

TEST(SandboxIdentity, NamesThatCannotBeAccountsAreRefused) {
    for (const std::string name : {std::string(), std::string("   "), std::string(65, 'x'),
                                   std::string("tab\tname"), std::string("line\nend")}) {
        EXPECT_FALSE(SandboxIdentity::AccountId(SignInService::GamesService, name)) << name;
    }
    EXPECT_TRUE(SandboxIdentity::AccountId(SignInService::GamesService, std::string(64, 'x')));
}

TEST(SandboxIdentity, GuestIdsAreNotSandboxIds) {
    for (const char* id :
         {"6a3f912242921e004ce2307022ca94eb", "gs-123", "xx-0123456789abcdef0123456789abcdef",
          "gs-0123456789ABCDEF0123456789abcdef"}) {
        EXPECT_FALSE(SandboxIdentity::IsSandboxId(id)) << id;
    }
}

TEST(SandboxIdentity, OnlyTheKeysTokenForTheIdVouches) {
    const SandboxIdentity server("the shared sign-in key");
    const std::string id = *SandboxIdentity::AccountId(SignInService::GamesService, "Robin");
    const std::string token = SandboxIdentity("the shared sign-in key").TokenFor(id);
    EXPECT_TRUE(server.Vouches(id, token));
    const std::string other = *SandboxIdentity::AccountId(SignInService::GamesService, "Sam");
    EXPECT_FALSE(server.Vouches(other, token));
    EXPECT_FALSE(server.Vouches(id, SandboxIdentity("another key, as long").TokenFor(id)));
    EXPECT_FALSE(server.Vouches(id, token + "x"));
    EXPECT_FALSE(server.Vouches(id, ""));
    // A key too short to be one signs nothing and vouches for nothing.
    const SandboxIdentity weak("short");
    EXPECT_EQ(weak.TokenFor(id), "");
    EXPECT_FALSE(weak.Vouches(id, ""));
}

TEST(SandboxIdentity, GeneratedKeysAreUsableAndDiffer) {
    const std::string a = SandboxIdentity::GenerateKey();
    EXPECT_TRUE(SandboxIdentity::IsUsableKey(a));
    EXPECT_NE(a, SandboxIdentity::GenerateKey());
}

}  // namespace
