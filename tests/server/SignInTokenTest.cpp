// Accounts of the sandbox sign-in are reached with the identity token the provider signs under
// the server's sign-in key: any device holding a token for the account reaches its document, and
// nothing else does (no secret is issued for them, none claims them).
#include <gtest/gtest.h>

#include <string>

#include "ServerHarness.h"
#include "platform/services/SandboxIdentity.h"

namespace ServerTests {
namespace {

using Platform::SandboxIdentity;
using Platform::SignInService;

constexpr const char* kKey = "a sign-in key of the test server";

httplib::Result PostAs(ServerHarness& h, const std::string& path, const std::string& body,
                       const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return h.client->Post(path.c_str(), headers, body, "application/json");
}

EncoreServer::ServerOptions WithKey(const std::string& key) {
    EncoreServer::ServerOptions options;
    options.signInKey = key;
    return options;
}

std::string RobinsId() {
    return *SandboxIdentity::AccountId(SignInService::GamesService, "Robin");
}

TEST(SignInTokens, ASecondDeviceWithTheSameAccountReachesTheSameDocument) {
    ServerHarness h(WithKey(kKey));
    const std::string id = RobinsId();
    // Each device's provider signs its own token; the same key makes them the same.
    const std::string first = SandboxIdentity(kKey).TokenFor(id);
    const std::string second = SandboxIdentity(kKey).TokenFor(id);

    auto created = PostAs(h, "/create", RequestText(id, Json{{"diamonds", 42}}, false), first);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 200) << created->body;
    EXPECT_FALSE(created->has_header("X-Account-Secret")) << "the token is the credential";

    auto read = PostAs(h, "/read", RequestText(id, {}, false), second);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200) << read->body;
    EXPECT_EQ(Json::parse(read->body)["data"]["diamonds"], 42);
}

TEST(SignInTokens, AnythingButTheAccountsTokenIsRefused) {
    EncoreServer::ServerOptions options = WithKey(kKey);
    options.refusalsPerMinute = 0;  // every case is refused, past the per-address budget
    ServerHarness h(options);
    const std::string id = RobinsId();
    const std::string token = SandboxIdentity(kKey).TokenFor(id);
    ASSERT_EQ(PostAs(h, "/create", RequestText(id, {}, false), token)->status, 200);
    std::string flipped = token;
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    const std::string otherId = *SandboxIdentity::AccountId(SignInService::GamesService, "Sam");

    struct Case {
        const char* what;
        std::string authorization;
    };
    const Case cases[] = {
        {"no credential", ""},
        {"a token signed with another key",
         SandboxIdentity("a key the server does not know").TokenFor(id)},
        {"a token of another account", SandboxIdentity(kKey).TokenFor(otherId)},
        {"a token with a changed signature", flipped},
        {"a token cut short", token.substr(0, token.size() - 1)},
        {"an account secret", "s1.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/read", "/update", "/delete"}) {
            auto res =
                PostAs(h, path, RequestText(id, Json{{"diamonds", 0}}, false), c.authorization);
            ASSERT_TRUE(res) << c.what;
            EXPECT_EQ(res->status, 401) << c.what << " " << path << " " << res->body;
        }
    }
    // Nothing changed, and no secret was handed out to take the account over.
    auto read = PostAs(h, "/read", RequestText(id, {}, false), token);
    EXPECT_EQ(Json::parse(read->body)["data"]["diamonds"], 10);
}

TEST(SignInTokens, ASignInAccountCannotBeCreatedOrClaimedWithoutItsToken) {
    ServerHarness h(WithKey(kKey));
    const std::string id = RobinsId();
    auto created = h.Post("/create", RequestText(id, {}, false));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 401);
    EXPECT_FALSE(created->has_header("X-Account-Secret"));
}

TEST(SignInTokens, WithoutAKeyNoTokenIsAccepted) {
    ServerHarness h;
    const std::string id = RobinsId();
    auto created =
        PostAs(h, "/create", RequestText(id, {}, false), SandboxIdentity(kKey).TokenFor(id));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 401);
    // Guests keep their secrets as before.
    h.Create("guest-1");
    EXPECT_EQ(h.Read("guest-1")["tickets"], 2);
}

}  // namespace
}  // namespace ServerTests
