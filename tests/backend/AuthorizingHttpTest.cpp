// The client that carries the account secrets, over the scripted HTTP service: a user-document
// request for an account with a kept secret gets its Authorization header, one for another
// account or to an open endpoint does not, and a secret the server answers with is kept for the
// request's account before the answer is handed on.
#include "backend/AuthorizingHttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/AccountSecrets.h"
#include "backend/RequestBody.h"
#include "platform/services/FakeHttp.h"
#include "platform/services/LogSink.h"
#include "support/TestTempFolder.h"

namespace {

using Platform::FakeHttp;
using Platform::HttpMethod;
using Platform::HttpRequest;
using Platform::HttpResponse;

constexpr const char* kBase = "http://127.0.0.1:8080";
// Stored for guest-1 before each test, while kIssued is what the scripted server hands out. The
// two differ, so a test can tell which one was sent or kept.
constexpr const char* kSecret = "s1.S2VwdCBmb3IgZ3Vlc3QtMSBhbmQgbm9ib2R5IGVsc2UhISE";
constexpr const char* kIssued = "s1.TmV3bHkgaXNzdWVkIGZvciBndWVzdC0yIGJ5IHRoZSBzZXJ2ZXI";

// Goes through RequestBody so that the text has the layout real requests have. The same call
// builds both the sent body and the expected one, which lets a test compare them byte for byte.
std::string Body(const std::string& id) {
    return RequestBody{id, std::string("{\"diamonds\":3}"),
                       Options{true, std::nullopt, false, std::nullopt}}
        .ToText();
}

HttpRequest DocumentRequest(const std::string& operation, const std::string& id) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::string(kBase) + "/" + operation;
    request.body = Body(id);
    request.headers = {{"Content-type", "application/json"}};
    return request;
}

// Requests go into http, which wraps fake; fake records what reaches it and puts its deliveries in
// posted. A test therefore sees what was really sent through fake->sent(), and decides with
// RunPosted when an answer comes back. The log is captured as well, so that a test can search it.
class AuthorizingHttpTest : public ::testing::Test {
protected:
    AuthorizingHttpTest() {
        // The writer is set through a static call and captures this, so the destructor has to
        // replace it before log is destroyed.
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
        fake->SetHandler([](const HttpRequest&) { return FakeHttp::Ok("true"); });
        // EXPECT is used because the ASSERT macros return from the function and cannot stand in a
        // constructor; a failed store is reported, but the test body still runs.
        EXPECT_TRUE(secrets->Store("guest-1", kSecret).ok);
    }
    ~AuthorizingHttpTest() override { Platform::LogSink::SetWriter({}); }

    // The Authorization header the wrapped client was given with the last request, or none.
    std::optional<std::string> SentAuthorization() const {
        // Needs at least one request sent before, since back() on an empty list is undefined. The
        // name is compared exactly, so a header spelled "authorization" would not be found.
        const auto& headers = fake->sent().back().request.headers;
        auto found = std::find_if(headers.begin(), headers.end(),
                                  [](const auto& h) { return h.first == "Authorization"; });
        return found != headers.end() ? std::optional(found->second) : std::nullopt;
    }
    // With done left out, the request goes through with an empty callback, which the client has to
    // accept too.
    void SendAndRun(HttpRequest request, Platform::HttpCallback done = {}) {
        http.Send(std::move(request), std::move(done));
        RunPosted();
    }
    void RunPosted() {
        // The list is taken out before it is run: work that posts more work then appends to a
        // fresh list instead of the one being iterated, and waits for the next RunPosted. A
        // moved-from vector has no guaranteed content, hence the clear.
        auto work = std::move(posted);
        posted.clear();
        for (auto& w : work) {
            w();
        }
    }

    // The order of these members matters. The folder precedes secrets, whose file lies in it, and
    // fake and secrets precede http, which is built from both. Destruction runs the other way
    // round, so the folder goes last.
    TestTempFolder folder{"encore-authorizing"};
    std::vector<std::function<void()>> posted;
    std::vector<std::string> log;
    std::shared_ptr<FakeHttp> fake = std::make_shared<FakeHttp>(
        [this](std::function<void()> work) { posted.push_back(std::move(work)); });
    std::shared_ptr<AccountSecrets> secrets =
        std::make_shared<AccountSecrets>(folder.path() / AccountSecrets::kFileName);
    AuthorizingHttp http{fake, secrets};
};

TEST_F(AuthorizingHttpTest, EveryDocumentRequestOfAnAccountWithAKeptSecretCarriesIt) {
    for (const char* operation : {"create", "read", "update", "delete"}) {
        SendAndRun(DocumentRequest(operation, "guest-1"));
        EXPECT_EQ(SentAuthorization(), std::string("Bearer ") + kSecret) << operation;
        // What the request layer built is otherwise sent as it was.
        EXPECT_EQ(fake->sent().back().request.body, Body("guest-1")) << operation;
        // Content-type is still in front, so the new header was added behind those the caller had
        // set.
        EXPECT_EQ(fake->sent().back().request.headers.front().first, "Content-type");
    }
    // Neither a path prefix nor a query hides the operation: /api/v2/update?x=1 still counts as an
    // update.
    HttpRequest underAPath = DocumentRequest("update", "guest-1");
    underAPath.url = "https://backend.test/api/v2/update?x=1";
    SendAndRun(underAPath);
    EXPECT_EQ(SentAuthorization(), std::string("Bearer ") + kSecret);
}

TEST_F(AuthorizingHttpTest, NoSecretGoesWithAnotherAccountOrAnOpenEndpoint) {
    const struct {
        const char* name;
        HttpRequest request;
    } cases[] = {
        {"another account", DocumentRequest("read", "guest-2")},
        {"an account whose id starts alike", DocumentRequest("read", "guest-10")},
        {"server time", {HttpMethod::Get, std::string(kBase) + "/servertime"}},
        {"remote settings", {HttpMethod::Get, std::string(kBase) + "/config?user=guest-1"}},
        {"a bundle", {HttpMethod::Get, std::string(kBase) + "/bundles/read"}},
        {"a bundle's size", {HttpMethod::Head, std::string(kBase) + "/bundles/update"}},
        {"a post elsewhere", {HttpMethod::Post, std::string(kBase) + "/events", Body("guest-1")}},
        {"an operation in the host only", {HttpMethod::Post, "http://read", Body("guest-1")}},
        {"a body without an id",
         {HttpMethod::Post, std::string(kBase) + "/read",
          RequestBody{std::nullopt, std::nullopt, Options{}}.ToText()}},
    };
    for (const auto& c : cases) {
        SendAndRun(c.request);
        EXPECT_EQ(SentAuthorization(), std::nullopt) << c.name;
    }
}

TEST_F(AuthorizingHttpTest, ASecretInAnAnswerIsKeptForTheRequestsAccountBeforeItIsHandedOn) {
    fake->SetHandler([](const HttpRequest&) {
        // The header's name arrives in lower case here and must still be recognised.
        HttpResponse answer = FakeHttp::Ok("{\"data\":{}}");
        answer.headers = {{"x-account-secret", kIssued}, {"Cache-Control", "no-store"}};
        return answer;
    });
    std::optional<std::string> keptWhenHandedOn;
    SendAndRun(DocumentRequest("create", "guest-2"), [&](const HttpResponse& answer) {
        EXPECT_EQ(answer.body, "{\"data\":{}}");
        // A second AccountSecrets on the same file sees what is on disk, not what the first one
        // holds in memory. If the callback never ran, the optional would stay empty and the check
        // below would fail.
        keptWhenHandedOn = AccountSecrets(secrets->File()).Find("guest-2");
    });
    EXPECT_EQ(keptWhenHandedOn, kIssued) << "on disk before the caller saw the answer";
    // The new secret belongs to guest-2, so that of guest-1 must not be overwritten.
    EXPECT_EQ(secrets->Find("guest-1"), kSecret);

    // Also when the caller gave no callback; the next request of that account carries it.
    fake->SetHandler([](const HttpRequest&) { return FakeHttp::Ok("true"); });
    // The handler no longer hands out a secret, so the header checked next can come only from what
    // was kept earlier.
    SendAndRun(DocumentRequest("read", "guest-2"));
    EXPECT_EQ(SentAuthorization(), std::string("Bearer ") + kIssued);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(kIssued) != std::string::npos || line.find(kSecret) != std::string::npos;
    }));
}

TEST_F(AuthorizingHttpTest, ASecretInTheAnswerOfAnOpenEndpointIsNotKept) {
    fake->SetHandler([](const HttpRequest&) {
        HttpResponse answer = FakeHttp::Ok("{}");
        answer.headers = {{"X-Account-Secret", kIssued}};
        return answer;
    });
    // The body names guest-1, which already has a secret. Had the answer's header been kept, Find
    // would give kIssued instead of kSecret.
    SendAndRun({HttpMethod::Post, std::string(kBase) + "/events", Body("guest-1")});
    EXPECT_EQ(secrets->Find("guest-1"), kSecret);
}

TEST_F(AuthorizingHttpTest, AnAuthorizationTheCallerSetIsLeftAsItIs) {
    HttpRequest request = DocumentRequest("read", "guest-1");
    // The lower-case spelling is deliberate: a client that compared names exactly would miss it
    // and add a second header, and the count over both spellings would be 2.
    request.headers.emplace_back("authorization", "Bearer other");
    SendAndRun(request);
    const auto& headers = fake->sent().back().request.headers;
    EXPECT_EQ(std::count_if(headers.begin(), headers.end(),
                            [](const auto& h) {
                                return h.first == "Authorization" || h.first == "authorization";
                            }),
              1);
}

TEST(AuthorizingHttpAccountId, TheIdIsTheFirstMemberOfTheBodyAsTheServerReadsIt) {
    const std::string longId(2000, 'a');
    // The id counts only as a complete text in first place. With "data" in front, neither the
    // nested "x" nor the later "y" is taken, and a body cut off inside the id gives none rather
    // than the partial "guest-". The escaped row goes both ways: ToText escapes the quote and the
    // backslash, and AccountId has to undo it.
    const struct {
        const char* name;
        std::string body;
        std::optional<std::string> id;
    } cases[] = {
        {"ordinary", Body("guest-1"), "guest-1"},
        {"escaped", Body("a\"b\\c"), "a\"b\\c"},
        {"compact", "{\"id\":\"x\",\"options\":{}}", "x"},
        {"no id", RequestBody{std::nullopt, std::nullopt, Options{}}.ToText(), std::nullopt},
        {"another member first", "{ \"data\" : {\"id\" : \"x\"}, \"id\" : \"y\" }", std::nullopt},
        {"an id that is not a text", "{ \"id\" : 7 }", std::nullopt},
        {"cut short", "{ \"id\" : \"guest-", std::nullopt},
        {"an escape cut short", "{ \"id\" : \"guest\\", std::nullopt},
        {"too long to be an id", Body(longId), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthorizingHttp::AccountId(c.body), c.id) << c.name;
    }
}

}  // namespace
