// Server time, remote configuration and the content files.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

// The temporary stream is closed at the end of the statement, so the text is on disk when the
// function returns. Binary mode keeps the bytes, and so the length, as given. The folder must
// exist already.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ServerTime, AnswersTheClockInTheTimerForm) {
    ServerHarness h;
    // The harness clock starts at 10:00:00 on 2024-05-01, so this brings it to 13:25:07.
    h.clock->Advance(3h + 25min + 7s);
    auto res = h.client->Get("/servertime");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "2024-05-01T13:25:07Z");
}

TEST(TimeTextParse, AcceptsTheFormsTheGameWritesOnly) {
    // February 29 passes in 2024 but not in 2023, which is no leap year. A fraction is optional,
    // but its dot needs digits after it. Hour 24, a space in place of the T and an offset in place
    // of the Z are refused.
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
    // The fraction is dropped and not rounded: .999 still gives second 00.
    const auto t = EncoreServer::TimeText::Parse("2024-05-01T10:00:00.999Z");
    EXPECT_EQ(EncoreServer::TimeText::Format(*t), "2024-05-01T10:00:00Z");
}

TEST(RemoteConfigAnswer, CarriesEveryKeyAndPointsAtThisServer) {
    ServerHarness h;
    auto res = h.client->Get("/config?user=player-1");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json config = Json::parse(res->body);
    // The names are matched letter for letter, including the spaces and capitals in some of them.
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
    // The port is known only once the server runs, so the expected address is built from the real
    // one.
    const std::string base = "http://127.0.0.1:" + std::to_string(h.server->Port());
    EXPECT_EQ(config["serverUrl"], base);
    EXPECT_EQ(config["BundlesUrl"], base + "/bundles/");
    // The value is a text holding two braces, not an empty JSON object.
    EXPECT_EQ(config["Sorry"], "{}");
    // The %20 decodes to a space, which is not allowed in an id, so this is refused and not
    // answered with a general configuration.
    EXPECT_EQ(h.client->Get("/config?user=bad%20id")->status, 400);
}

TEST(ContentFiles, ServesListedBundlesAndManifestsWithTheirLength) {
    ServerHarness h;
    const std::string bundle(70000, 'z');  // more than one read of the streaming answer
    // The name contains a space, so the requests below have to write it as %20 and the server has
    // to decode it before looking it up.
    WriteFile(h.folder / "content" / "episode 3_s2", bundle);
    WriteFile(h.folder / "content" / "episode 3_s2.manifest", "v\n1\n2\n3\n4\nHash: abc\n");
    h.server->RescanContent();
    auto got = h.client->Get("/bundles/episode%203_s2");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, bundle);
    // HEAD must announce the same length as GET would send, but without a body.
    auto head = h.client->Head("/bundles/episode%203_s2");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "70000");
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(h.client->Get("/bundles/episode%203_s2.manifest")->body,
              "v\n1\n2\n3\n4\nHash: abc\n");
}

// The first request finds nothing, and that miss must not be remembered: once the file is written,
// the next request finds it without a call to RescanContent.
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
    // The secret file, sub/inner and .partial all exist, so a 404 for them shows a refusal and not
    // merely a missing file. %2F decodes to a slash, which tries to leave the folder or enter a
    // subfolder inside a single name. The last row is not valid UTF-8.
    const char* refused[] = {
        "/bundles/..%2Fsecret.txt", "/bundles/../secret.txt", "/bundles/sub%2Finner",
        "/bundles/sub/inner",       "/bundles/sub",           "/bundles/.partial",
        "/bundles/%2Fetc%2Fpasswd", "/bundles/%FF%FE"};
    for (const char* path : refused) {
        auto res = h.client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // Even for a name that is not valid text, the answer has to be JSON that can be parsed.
        EXPECT_TRUE(Json::parse(res->body, nullptr, false).contains("error")) << path;
    }
}

struct LinkCase {
    const char* name;
    const char* target;  // from the temporary folder
    int status;
};

// What counts is where the link ends, which must be a file inside the content folder. A file in a
// subfolder may be reached through a link, although its own path is refused in the test above.
const LinkCase LinkCases[] = {
    {"ToAFileOutside", "secret.txt", 404},     {"ToAFolderOutside", "outside", 404},
    {"ToAFileInside", "content/posters", 200}, {"ToAFileInASubfolder", "content/sub/inner", 200},
    {"Dangling", "content/missing", 404},
};

class ContentLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ContentLinks, AreFollowedOnlyToFilesInsideTheFolder) {
    ServerHarness h;
    std::filesystem::create_directories(h.folder / "content" / "sub");
    std::filesystem::create_directories(h.folder / "outside");
    WriteFile(h.folder / "secret.txt", "s");
    WriteFile(h.folder / "content" / "posters", "p");
    WriteFile(h.folder / "content" / "sub" / "inner", "i");
    // Creating a link does not require its target to exist, which is what makes the Dangling row
    // possible.
    std::filesystem::create_symlink(h.folder / GetParam().target, h.folder / "content" / "link");
    h.server->RescanContent();
    auto res = h.client->Get("/bundles/link");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, GetParam().status) << res->body;
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentLinks, ::testing::ValuesIn(LinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checking links only while listing the folder would not be enough, because a link can change
// afterwards. The target has to be checked again when the file is requested.
TEST(ContentFiles, ALinkRepointedOutsideAfterTheListingIsNotFollowed) {
    ServerHarness h;
    WriteFile(h.folder / "secret.txt", "s");
    WriteFile(h.folder / "content" / "posters", "p");
    std::filesystem::create_symlink(h.folder / "content" / "posters",
                                    h.folder / "content" / "link");
    h.server->RescanContent();
    // Shows that the link is listed and works before it is changed; otherwise the 404 at the end
    // could have another cause.
    ASSERT_EQ(h.client->Get("/bundles/link")->body, "p");
    std::filesystem::remove(h.folder / "content" / "link");
    // Same name, new target, and no rescan, so the server's listing still dates from the harmless
    // link.
    std::filesystem::create_symlink(h.folder / "secret.txt", h.folder / "content" / "link");
    EXPECT_EQ(h.client->Get("/bundles/link")->status, 404);
}

// For 416 the body stays empty, as the answer then holds a JSON error instead of file content.
struct RangeCase {
    const char* name;
    const char* range;
    int status;
    std::string body;          // for 206
    std::string contentRange;  // the header
};

// Both ends of a range are inclusive and the file has 10 bytes, numbered 0 to 9. So 0-3 gives four
// bytes, 7-100 is cut to 7-9, and -3 means the last three, starting at 7. A suffix longer than the
// file gives all of it. Starting at 10, or asking for the last 0 bytes, leaves nothing to send and
// gives 416.
const RangeCase RangeCases[] = {
    {"Start", "bytes=0-3", 206, "0123", "bytes 0-3/10"},
    {"Middle", "bytes=4-6", 206, "456", "bytes 4-6/10"},
    {"EndPastTheEnd", "bytes=7-100", 206, "789", "bytes 7-9/10"},
    {"OpenEnded", "bytes=8-", 206, "89", "bytes 8-9/10"},
    {"Suffix", "bytes=-3", 206, "789", "bytes 7-9/10"},
    {"SuffixLongerThanTheFile", "bytes=-50", 206, "0123456789", "bytes 0-9/10"},
    {"StartAtTheEnd", "bytes=10-", 416, "", "bytes */10"},
    {"StartPastTheEnd", "bytes=200-300", 416, "", "bytes */10"},
    {"EmptySuffix", "bytes=-0", 416, "", "bytes */10"},
};

class ContentRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ContentRanges, AnswerThePartOrRefuseWhatLiesPastTheEnd) {
    const RangeCase& c = GetParam();
    ServerHarness h;
    // Each byte is its own position, so a wrong offset can be read straight from the body.
    WriteFile(h.folder / "content" / "digits", "0123456789");
    h.server->RescanContent();
    auto res = h.client->Get("/bundles/digits", {{"Range", c.range}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
    if (c.status == 206) {
        EXPECT_EQ(res->body, c.body);
    } else {
        EXPECT_TRUE(Json::parse(res->body, nullptr, false).contains("error")) << res->body;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentRanges, ::testing::ValuesIn(RangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ServerTests
