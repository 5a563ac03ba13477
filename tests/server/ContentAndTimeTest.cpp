// Server time, remote configuration and the content files.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ServerTime, AnswersTheClockInTheTimerForm) {
    ServerHarness h;
    h.clock->Advance(3h + 25min + 7s);
    auto res = h.client->Get("/servertime");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "2024-05-01T13:25:07Z");
}

TEST(TimeTextParse, AcceptsTheFormsTheGameWritesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"2024-05-01T10:00:00Z", true},   {"2024-05-01T10:00:00.123Z", true},
        {"2024-05-01T10:00:00", true},    {"2024-02-29T23:59:59Z", true},
        {"2023-02-29T10:00:00Z", false},  {"2024-05-01 10:00:00Z", false},
        {"2024-05-01T24:00:00Z", false},  {"2024-05-01T10:00:00+02:00", false},
        {"2024-05-01T10:00:00.Z", false}, {"", false},
    };
    for (const auto& [text, ok] : cases) {
        EXPECT_EQ(EncoreServer::TimeText::Parse(text).has_value(), ok) << text;
    }
    const auto t = EncoreServer::TimeText::Parse("2024-05-01T10:00:00.999Z");
    EXPECT_EQ(EncoreServer::TimeText::Format(*t), "2024-05-01T10:00:00Z");
}

TEST(RemoteConfigAnswer, CarriesEveryKeyAndPointsAtThisServer) {
    ServerHarness h;
    auto res = h.client->Get("/config?user=player-1");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json config = Json::parse(res->body);
    const char* keys[] = {"serverUrl",
                          "BundlesUrl",
                          "episodes_count",
                          "episodes_s2_count",
                          "episodes_s3_count",
                          "episodes_s4_count",
                          "crc",
                          "ContactUsUrl",
                          "TermsOfUseUrl",
                          "PrivacyPolicyUrl",
                          "AvailabilityUrl",
                          "PostersUrl",
                          "GetUserDataUrl",
                          "GetDateUrl",
                          "SetUserDataUrl",
                          "Announcing a new day",
                          "Announcing a new day season 2",
                          "Announcing a new day season 3",
                          "Announcing a new day season 4",
                          "FbCheckUrl",
                          "season1Status",
                          "season2Status",
                          "season3Status",
                          "season4Status",
                          "Sorry"};
    for (const char* key : keys) {
        EXPECT_TRUE(config.contains(key)) << key;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(h.server->Port());
    EXPECT_EQ(config["serverUrl"], base);
    EXPECT_EQ(config["BundlesUrl"], base + "/bundles/");
    EXPECT_EQ(config["Sorry"], "{}");
    EXPECT_EQ(h.client->Get("/config?user=bad%20id")->status, 400);
}

TEST(ContentFiles, ServesListedBundlesAndManifestsWithTheirLength) {
    ServerHarness h;
    const std::string bundle(70000, 'z');  // more than one read of the streaming answer
    WriteFile(h.folder / "content" / "episode 3_s2", bundle);
    WriteFile(h.folder / "content" / "episode 3_s2.manifest", "v\n1\n2\n3\n4\nHash: abc\n");
    h.server->RescanContent();
    auto got = h.client->Get("/bundles/episode%203_s2");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, bundle);
    auto head = h.client->Head("/bundles/episode%203_s2");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "70000");
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(h.client->Get("/bundles/episode%203_s2.manifest")->body,
              "v\n1\n2\n3\n4\nHash: abc\n");
}

TEST(ContentFiles, NewPackIsFoundWithoutRestart) {
    ServerHarness h;
    EXPECT_EQ(h.client->Get("/bundles/posters")->status, 404);
    WriteFile(h.folder / "content" / "posters", "p");
    EXPECT_EQ(h.client->Get("/bundles/posters")->body, "p");
}

TEST(ContentFiles, OnlyNamesInTheFolderAreServed) {
    ServerHarness h;
    std::filesystem::create_directories(h.folder / "content" / "sub");
    WriteFile(h.folder / "content" / "sub" / "inner", "i");
    WriteFile(h.folder / "content" / ".partial", "tmp");
    WriteFile(h.folder / "secret.txt", "s");
    h.server->RescanContent();
    const char* refused[] = {
        "/bundles/..%2Fsecret.txt", "/bundles/../secret.txt", "/bundles/sub%2Finner",
        "/bundles/sub/inner",       "/bundles/sub",           "/bundles/.partial",
        "/bundles/%2Fetc%2Fpasswd"};
    for (const char* path : refused) {
        auto res = h.client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_TRUE(Json::parse(res->body, nullptr, false).contains("error")) << path;
    }
}

}  // namespace
}  // namespace ServerTests
