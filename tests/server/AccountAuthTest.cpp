// Requests for an account need the secret the server issued for it; the other endpoints stay open.
#include <thread>

#include "ServerHarness.h"
#include "server/AccountCredentials.h"

namespace ServerTests {
namespace {

using EncoreServer::AuthMode;

// Adds the scheme and passes the secret through unchecked, so a cut or foreign secret reaches the
// server exactly as a test case gives it.
std::string Bearer(const std::string& secret) {
    return "Bearer " + secret;
}

// Sends exactly the credentials it is given. The tests use it when the Authorization value itself
// is under test, and h.Post when the account's own stored secret should go along.
httplib::Result PostAs(ServerHarness& h, const std::string& path, const std::string& body,
                       const std::string& authorization) {
    httplib::Headers headers;
    // An empty string means no Authorization header at all, which is a different request from one
    // whose header has an empty value. The "None" case and the AuthModes test depend on this.
    if (!authorization.empty()) {
        headers.emplace("Authorization", authorization);
    }
    return h.client->Post(path.c_str(), headers, body, "application/json");
}

// Reads raw bytes: binary mode and the stream buffer iterator keep whitespace and zero bytes,
// which formatted reading would drop or change. This lets a database file be searched like text.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AccountSecrets, CreationIssuesASecretAndKeepsOnlyItsDigest) {
    ServerHarness h;
    auto created = h.Post("/create", RequestText("p", {}, false));
    ASSERT_TRUE(created && created->status == 200);
    const std::string secret = created->get_header_value("X-Account-Secret");
    EXPECT_TRUE(EncoreServer::AccountSecret::LooksLikeOne(secret)) << secret;
    // The answer carries the secret in a header, so no cache on the way may keep a copy of it.
    EXPECT_EQ(created->get_header_value("Cache-Control"), "no-store");
    // The body is the document, as before.
    EXPECT_EQ(Json::parse(created->body)["data"]["tickets"], 2);
    // A second account gets another secret.
    h.Create("q");
    EXPECT_NE(h.secrets.at("q"), secret);
    // The server is stopped before its files are read, so the scan does not race with writes still
    // under way.
    h.server->Stop();
    // Looks at the regular files directly in the folder, without going down into subfolders such
    // as content.
    for (const auto& file : std::filesystem::directory_iterator(h.folder)) {
        if (file.is_regular_file()) {
            // The secret is searched as plain bytes, so it would be found in whatever file format
            // it was stored. Only a form of it that does not contain the original text, such as a
            // digest, passes.
            EXPECT_EQ(FileText(file.path()).find(secret), std::string::npos) << file.path();
        }
    }
}

// The header is given as a function because secrets exist only after the harness has created the
// accounts, while the table of cases is built before any test runs.
struct CredentialCase {
    const char* name;
    std::function<std::string(const ServerHarness&)> authorization;
    int status;
};

// Only the account's own secret under the Bearer scheme is accepted, and the scheme name may be in
// any case. Each refused row breaks one thing: MadeUp is freshly generated but was never issued,
// OtherAccountsSecret was issued but to q, and OtherScheme carries the right secret under the
// wrong scheme.
const CredentialCase CredentialCases[] = {
    {"None", [](const ServerHarness&) { return std::string(); }, 401},
    {"OtherAccountsSecret", [](const ServerHarness& h) { return Bearer(h.secrets.at("q")); }, 401},
    {"MadeUp", [](const ServerHarness&) { return Bearer(EncoreServer::AccountSecret::Generate()); },
     401},
    {"OtherScheme", [](const ServerHarness& h) { return "Basic " + h.secrets.at("p"); }, 401},
    {"SecretCutShort",
     [](const ServerHarness& h) { return Bearer(h.secrets.at("p").substr(0, 20)); }, 401},
    {"Own", [](const ServerHarness& h) { return Bearer(h.secrets.at("p")); }, 200},
    {"OwnSchemeInCapitals", [](const ServerHarness& h) { return "BEARER " + h.secrets.at("p"); },
     200},
};

class AccountCredentials : public ::testing::TestWithParam<CredentialCase> {};

// Runs one credential against every kind of document request on account p. The secret functions
// need both p and q to exist, so the header is worked out only after the two Create calls.
TEST_P(AccountCredentials, DecideEveryDocumentRequest) {
    const CredentialCase& c = GetParam();
    ServerHarness h;
    h.Create("p", Json{{"diamonds", 5}});
    h.Create("q");
    // Taken before any of the tested requests, to be compared after the last of them.
    const std::string before = h.ReadText("p");
    const std::string authorization = c.authorization(h);
    // The last argument of RequestText chooses between a plain true or false answer and the whole
    // document, so reading is tried in both forms. The create here names an account that exists
    // already and therefore needs its secret too.
    const std::pair<const char*, std::string> requests[] = {
        {"/read", RequestText("p", {}, true)},
        {"/read", RequestText("p", {}, false)},
        {"/create", RequestText("p", Json{{"diamonds", 1}}, false)},
        {"/update", RequestText("p", Json{{"diamonds", 99}}, true)},
    };
    for (const auto& [path, body] : requests) {
        auto res = PostAs(h, path, body, authorization);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, c.status) << path << " " << res->body;
        if (res->status == 401) {
            EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Bearer");
            // With exceptions turned off, a body that is not JSON gives a discarded value in which
            // contains is false. The check then fails with the body printed instead of throwing
            // out of the test.
            EXPECT_TRUE(Json::parse(res->body, nullptr, false).contains("error")) << res->body;
        }
        // Account p got its secret when it was created, so no later answer may hand out one,
        // whether the request was accepted or refused.
        EXPECT_FALSE(res->has_header("X-Account-Secret")) << path;
    }
    // Deletion comes last and outside the loop, since with the right secret it removes the account
    // that the other requests need.
    auto deleted = PostAs(h, "/delete", RequestText("p", {}, true), authorization);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, c.status) << deleted->body;
    if (c.status == 401) {
        EXPECT_EQ(h.ReadText("p"), before);  // nothing changed
    } else {
        EXPECT_EQ(deleted->body, "true");
    }
    // The open endpoints need nothing.
    EXPECT_EQ(h.client->Get("/servertime")->status, 200);
    EXPECT_EQ(h.client->Get("/config?user=p")->status, 200);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the request below asks for it.
    std::ofstream(h.folder / "content" / "posters") << "p";
    EXPECT_EQ(h.client->Get("/bundles/posters")->status, 200);
}

// The name of the case becomes part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores. The same goes for the other parameterized suites.
INSTANTIATE_TEST_SUITE_P(Cases, AccountCredentials, ::testing::ValuesIn(CredentialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts two servers in turn on one database instead of using the harness: the first, with auth
// off, leaves accounts without a secret, and the second, with auth on, has to deal with them.
TEST(AccountSecrets, AccountsFromBeforeSecretsAreClaimedOnceByTheirFirstRequest) {
    const TestTempFolder folder("encore-server");
    const TestDatabase database(folder.path());
    EncoreServer::ServerOptions options;
    options.databasePath = database.Url();
    options.logLevel = EncoreServer::LogLevel::None;
    {
        // The inner block makes sure the first server and its client are gone before the second
        // server opens the same database.
        options.auth = AuthMode::Off;
        EncoreServer::Server old(options);
        ASSERT_TRUE(old.Start().Ok());
        httplib::Client c("127.0.0.1", old.Port());
        for (const char* id : {"old-1", "old-2"}) {
            auto created = c.Post("/create", RequestText(id, {}, true), "application/json");
            ASSERT_TRUE(created && created->status == 200);
            EXPECT_FALSE(created->has_header("X-Account-Secret"));
        }
    }
    options.auth = AuthMode::On;
    EncoreServer::Server server(options);
    ASSERT_TRUE(server.Start().Ok());
    httplib::Client c("127.0.0.1", server.Port());
    // Sent without credentials. As old-1 has no secret yet, this request is accepted and the
    // answer brings the new secret, which from now on is required.
    auto first = c.Post("/read", RequestText("old-1", {}, false), "application/json");
    ASSERT_TRUE(first && first->status == 200) << (first ? first->body : "no answer");
    const std::string secret = first->get_header_value("X-Account-Secret");
    ASSERT_TRUE(EncoreServer::AccountSecret::LooksLikeOne(secret)) << secret;
    // The very same request again: the account is claimed now, so it is refused, and the refusal
    // must not give the secret away.
    auto second = c.Post("/read", RequestText("old-1", {}, false), "application/json");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 401);
    EXPECT_FALSE(second->has_header("X-Account-Secret"));
    // The secret from the claiming answer must really be the stored one, so it has to open the
    // account.
    auto owner = c.Post("/read", {{"Authorization", Bearer(secret)}},
                        RequestText("old-1", {}, false), "application/json");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->status, 200);

    // Many first requests at once: one of them claims the account, the others are refused.
    std::vector<std::thread> threads;
    // Atomic because the threads count at the same time. They only count, and the expectations are
    // checked after all have been joined.
    std::atomic<int> claimed{0}, refused{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // A client for each thread, so the requests go out over separate connections and can
            // overlap instead of waiting for one another.
            httplib::Client mine("127.0.0.1", server.Port());
            auto res = mine.Post("/read", RequestText("old-2", {}, true), "application/json");
            // A 200 without a secret counts as neither claimed nor refused. One claimed and seven
            // refused add up to the eight threads, so such an answer, or a failed connection,
            // would show as a missing count.
            if (res && res->status == 200 && res->has_header("X-Account-Secret")) {
                ++claimed;
            } else if (res && res->status == 401) {
                ++refused;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(refused, 7);
}

// Deleting must also end the old secret. After the second creation the first secret gets 401,
// while the harness, which now holds the new one, can read the account.
TEST(AccountSecrets, ADeletedAccountCanBeCreatedAgainWithANewSecret) {
    ServerHarness h;
    h.Create("p");
    const std::string first = h.secrets.at("p");
    EXPECT_EQ(h.Post("/delete", RequestText("p", {}, true))->body, "true");
    h.Create("p");
    EXPECT_NE(h.secrets.at("p"), first);
    EXPECT_EQ(PostAs(h, "/read", RequestText("p", {}, true), Bearer(first))->status, 401);
    EXPECT_EQ(h.Post("/read", RequestText("p", {}, true))->body, "true");
}

TEST(AccountSecrets, UpdateWithInsertCreatesAndIssues) {
    ServerHarness h;
    std::string body = RequestText("new", Json{{"diamonds", 4}}, false);
    // The text `"insert":false` is 14 characters long, which is the length replaced. If
    // RequestText ever writes this option differently, find gives npos and replace throws, so the
    // test cannot go on with an unchanged body.
    body.replace(body.find("\"insert\":false"), 14, "\"insert\":true");
    auto res = h.Post("/update", body);
    ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    EXPECT_TRUE(res->has_header("X-Account-Secret"));
    EXPECT_EQ(h.Read("new")["diamonds"], 4);
}

// The three creations in the loop, p0 to p2, use up the budget of 3, so the one for p3 gets 429.
// All come from the loopback address and so share one budget. Reading is not held back by it.
TEST(AccountRateLimits, CreationsPerAddressAreLimited) {
    EncoreServer::ServerOptions options;
    options.creationsPerMinute = 3;
    ServerHarness h(options);
    for (int i = 0; i < 3; ++i) {
        h.Create("p" + std::to_string(i));
    }
    auto limited = h.Post("/create", RequestText("p3", {}, true));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->get_header_value("Retry-After"), "60");
    EXPECT_FALSE(limited->has_header("X-Account-Secret"));
    EXPECT_EQ(h.Post("/read", RequestText("p3", {}, true))->body, "false");  // not created
    EXPECT_EQ(h.Post("/read", RequestText("p0", {}, true))->body, "true");   // others still work
}

// Three wrong secrets are answered 401 and spend the budget of 3; the fourth gets 429 instead.
// From then on the address is refused before its secret matters, so even the right one gets 429.
TEST(AccountRateLimits, RefusedCredentialsPerAddressAreLimited) {
    EncoreServer::ServerOptions options;
    options.refusalsPerMinute = 3;
    ServerHarness h(options);
    h.Create("p");
    const std::string wrong = Bearer(EncoreServer::AccountSecret::Generate());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PostAs(h, "/read", RequestText("p", {}, true), wrong)->status, 401);
    }
    EXPECT_EQ(PostAs(h, "/read", RequestText("p", {}, true), wrong)->status, 429);
    // Guessing stops here even for the right secret, until the budget refills.
    EXPECT_EQ(h.Post("/read", RequestText("p", {}, true))->status, 429);
}

// An empty option leaves the choice to the settings, and a null settingsFile leaves the settings
// at their defaults.
struct ModeCase {
    const char* name;
    std::optional<AuthMode> option;
    const char* settingsFile;  // "auth" of the settings, or none
    bool enforced;
};

// The order of precedence: the server option wins, then the settings, and with neither given
// secrets are enforced. The last row sets the two against each other, and the option decides.
const ModeCase ModeCases[] = {
    {"Default", std::nullopt, nullptr, true},
    {"SettingsOff", std::nullopt, "off", false},
    {"OptionOff", AuthMode::Off, nullptr, false},
    {"OptionOverridesSettings", AuthMode::On, "off", true},
};

class AuthModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AuthModes, DecideWhetherSecretsAreIssuedAndNeeded) {
    const ModeCase& c = GetParam();
    EncoreServer::ServerOptions options;
    options.auth = c.option;
    if (c.settingsFile) {
        // The value goes through the settings parser rather than being set directly, so the row
        // also covers how the text "off" is read.
        auto loaded = EncoreServer::Settings::FromJson(Json{{"auth", c.settingsFile}});
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        options.settings = loaded.settings;
    }
    ServerHarness h(options);
    // Both requests are sent without a header. With enforcement the creation issues a secret and
    // the read then lacks it, giving 401; without it no secret appears and the read succeeds.
    auto created = PostAs(h, "/create", RequestText("p", {}, true), "");
    ASSERT_TRUE(created && created->status == 200);
    EXPECT_EQ(created->has_header("X-Account-Secret"), c.enforced);
    auto read = PostAs(h, "/read", RequestText("p", {}, true), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, c.enforced ? 401 : 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuthModes, ::testing::ValuesIn(ModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthSettings, AuthTakesOnOrOff) {
    EXPECT_TRUE(EncoreServer::Settings::FromJson(Json{{"auth", "on"}}).error.empty());
    // Only the texts are accepted. JSON false and 0 might look like "off", but they are refused as
    // well instead of being converted.
    for (const Json& bad : {Json("maybe"), Json(false), Json(0)}) {
        EXPECT_FALSE(EncoreServer::Settings::FromJson(Json{{"auth", bad}}).error.empty()) << bad;
    }
}

}  // namespace
}  // namespace ServerTests
