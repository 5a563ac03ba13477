// Loading an account over a scripted backend: a first launch, a new account keeping the progress
// on the device, an existing account replacing the local document, the steps after a sign-in,
// and a missing answer at each step stopping the load with the connection error.
#include <gtest/gtest.h>

#include "backend/AccountFixture.h"
#include "backend/AccountLoader.h"
#include "core/base/EventsManager.h"
#include "core/base/GameEvents.h"
#include "data/NewStorage.h"
#include "data/SetupTimerToken.h"

namespace {

using Platform::FakeHttp;
using Platform::HttpResult;

// Runs whole account loads against an in-memory backend and checks the requests sent, the
// resulting Storage and the completion callback. A load asks whether the account exists, creates
// it if not, reads the document, then asks for the time; an existing account is also uploaded
// before the callback runs. The requests pass through the fixture's queue to `answer`, which
// forwards them to ScriptedBackend, whose `document` decides whether the account exists. The last
// test swaps `answer` to leave one step at a time unanswered.
const std::string kToken(kSetupTimerToken);

// A backend with one stored document or none; "/create" stores what it is given.
struct ScriptedBackend {
    std::optional<std::string> document;  // the "data" of the stored document

    // The order of the checks matters: a "/read" with boolResponse true is the existence question
    // and is taken first, so a "/read" that gets to the later branch wants the document itself.
    std::optional<Platform::HttpResponse> operator()(const std::string& path,
                                                     const std::string& body) {
        if (path == "/servertime") {
            return FakeHttp::Ok(AccountFixture::kNow);
        }
        if (path == "/read" && AccountFixture::AsksBool(body, true)) {
            return FakeHttp::Ok(document ? "true" : "false");
        }
        if (path == "/create") {
            // The marker is 9 characters long, hence the 9s below. For `{ "id" : "u2", "data" :
            // {"diamonds":42}, "options"` it is found at 15, the document starts at 24 and `,
            // "options"` at 39, so 39 - 15 - 9 = 15 characters are stored. Without the marker a
            // default document with 10 diamonds is stored.
            const size_t data = body.find("\"data\" : ");
            document = data == std::string::npos
                           ? std::string(R"({"id":"u1","diamonds":10,"tickets":2})")
                           : body.substr(data + 9, body.find(", \"options\"") - data - 9);
            return FakeHttp::Ok("{\"data\":" + *document + "}");
        }
        if (path == "/read" || path == "/update") {
            return FakeHttp::Ok(AccountFixture::AsksBool(body, true)
                                    ? "true"
                                    : "{\"data\":" + document.value_or("null") + "}");
        }
        return FakeHttp::Error(HttpResult::ProtocolError, 404);
    }
};

class AccountLoadingTest : public AccountFixture {
protected:
    AccountLoadingTest() {
        // The lambda goes through `this`, so a test may still set backend.document after
        // construction and have it used.
        answer = [this](const std::string& path, const std::string& body) {
            return backend(path, body);
        };
    }

    // LoadUser returns before the load is done; the frames run by Pump() carry the requests and
    // answers. A test that needs to look at a state in between has to call LoadUser and pump by
    // itself.
    void Load(const std::string& id) {
        info().LoadUser(id, [this] { ++loaded; });
        Pump();
    }

    ScriptedBackend backend;
    // Counts calls instead of setting a flag, so a callback that ran twice would be noticed.
    int loaded = 0;
};

TEST_F(AccountLoadingTest, AFirstLaunchCreatesAFreshDocumentAndUploadsNothing) {
    Load("u1");
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0],
              R"(/read { "id" : "u1", "options" : {"boolResponse":true,"insert":false} })");
    EXPECT_EQ(sent[1],
              R"(/create { "id" : "u1", "options" : {"boolResponse":false,"insert":false} })")
        << "no local document: no data member";
    EXPECT_EQ(sent[2],
              R"(/read { "id" : "u1", "options" : {"boolResponse":false,"insert":false} })");
    // Sent() joins path and body with a space, so a request with an empty body ends in one.
    EXPECT_EQ(sent[3], "/servertime ");
    EXPECT_EQ(loaded, 1);

    NewStorage& storage = *info().Storage;
    EXPECT_EQ(storage.diamonds.Value(), 10);
    // The default document holds neither respawn field, so both tokens were set on the device
    // during the load. They have not gone up yet: none of the four requests is an update.
    EXPECT_EQ(storage.tickets_respawn.Value(), NullableString(kToken));
    EXPECT_EQ(storage.gem_per_ad_respawn_new.Value(), NullableString(kToken));
    EXPECT_EQ(storage.socialPlatform.Value(), NullableString("GuestAccount"));
    EXPECT_EQ(storage.deviceOS.Value(), NullableString(AccountLoader::Device().deviceOS));
    EXPECT_EQ(storage.ServerTime, DateTime::ParseIso(kNow));
    EXPECT_TRUE(Logged("Send_LaunchFirstTime"));
    EXPECT_TRUE(Logged("UserDoc does not exist..."));

    // The token goes up with the next upload, which asks for the document back.
    info().Notify();
    Pump();
    ASSERT_EQ(Sent().size(), 5u);
    const std::string update = Sent().back();
    // rfind with position 0 can match at the very start only, which makes it a prefix test.
    EXPECT_EQ(update.rfind("/update ", 0), 0u);
    EXPECT_TRUE(AsksBool(update, false));
    EXPECT_NE(update.find("\"tickets_respawn\":\"" + kToken + "\""), std::string::npos);
}

TEST_F(AccountLoadingTest, ANewAccountStartsFromTheProgressOnTheDevice) {
    ASSERT_TRUE(info().LoadFromJSON(R"({"data":{"id":"guest","diamonds":42}})").Ok());
    Load("u2");
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    // The request carries the id being loaded, not the "guest" of the local document, and unlike
    // on a first launch it has a data member.
    EXPECT_EQ(sent[1].rfind("/create { \"id\" : \"u2\", \"data\" : {", 0), 0u) << sent[1];
    EXPECT_NE(sent[1].find("\"diamonds\":42"), std::string::npos);
    EXPECT_EQ(loaded, 1);
    // The 42 has made the round trip: sent with the create, kept by the backend and returned by
    // the read.
    EXPECT_EQ(info().Storage->diamonds.Value(), 42);
}

TEST_F(AccountLoadingTest, AnExistingAccountReplacesTheLocalDocumentAndIsUploadedBeforeDone) {
    ASSERT_TRUE(info().LoadFromJSON(R"({"data":{"id":"guest","diamonds":42}})").Ok());
    backend.document = R"({"id":"u3","diamonds":7,"tickets":1,"tickets_respawn":"",)"
                       R"("gem_per_ad_respawn_new":"_quorvin_setup_timer"})";
    info().LoadUser("u3", [this] { ++loaded; });
    // Goes frame by frame and stops as soon as the fourth request is out, while its answer is
    // still unhandled. A full Pump() would run past this moment and `loaded` could not be seen at
    // 0.
    for (int i = 0; i < 30 && Sent().size() < 4; ++i) {
        Pump(1);
    }
    ASSERT_EQ(Sent().size(), 4u) << "existence, read, time, upload";
    EXPECT_EQ(loaded, 0) << "done only once the upload is answered";
    const std::string update = Sent()[3];
    EXPECT_TRUE(AsksBool(update, false));
    EXPECT_NE(update.find("\"gem_per_ad_respawn_new\":\"" + kToken + "\""), std::string::npos)
        << "the token goes up with the upload that ends the load";
    EXPECT_NE(update.find("\"tickets_respawn\":\"" + kToken + "\""), std::string::npos);
    EXPECT_NE(update.find("\"socialPlatform\":\"GuestAccount\""), std::string::npos);
    EXPECT_TRUE(Logged("So we are finally here, is gem_per_ad_respawn_new changed - True"));
    Pump();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(info().Storage->id.Value(), NullableString("u3"));
    EXPECT_EQ(info().Storage->diamonds.Value(), 7) << "the server's document, not the local one";
}

TEST_F(AccountLoadingTest, LoadingAfterASignInUploadsAnnouncesAndStartsTheSession) {
    backend.document = R"({"id":"u4","socialPlatform":"Facebook"})";
    // Device() is shared beyond this test, so the override is emptied again below; otherwise later
    // tests expecting "GuestAccount" would see "Facebook".
    AccountLoader::Device().socialPlatform = [] { return std::string("Facebook"); };
    int successes = 0;
    EventListener<GameEvents::Login::Success> success(
        [&](GameEvents::Login::Success e) { successes += e.logType == 0 ? 1 : 100; });
    EventsManager::Get().Subscribe(success.Handler());
    info().LoadNewUser("u4", [this] { ++loaded; });
    Pump();
    AccountLoader::Device().socialPlatform = {};
    EXPECT_TRUE(Logged("[PlayerInfo] :: LoadNewUser :: Loading new user with id - u4"));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(Logged("Send_SessionStart"));
    size_t updates = 0;
    for (const std::string& request : Sent()) {
        updates += request.rfind("/update", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(updates, 2u) << "the load's upload and the one after it";
}

TEST_F(AccountLoadingTest, AMissingAnswerStopsTheLoadWithTheConnectionError) {
    struct Case {
        const char* name;
        bool existing;
        std::string path;  // the request left without an answer
        bool boolResponse;
        const char* redLine;  // empty: nothing logged in red
        // Whether the queue reports the failure to its observers, which must then happen exactly
        // once.
        bool reported;
    };
    // The first four cases run without a stored document, so the load takes the create path; the
    // last two have one. An unanswered existence check is the one step that ends the load without
    // a report.
    const Case cases[] = {
        {"existence check", false, "/read", true, "", false},
        {"create", false, "/create", false, "Response after create is null", true},
        {"read after create", false, "/read", false, "Response after create after read is null",
         true},
        {"time after create", false, "/servertime", false,
         "Response after create after read after time is null", true},
        {"read", true, "/read", false, "", true},
        {"time", true, "/servertime", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info().Clear();
        // The uploader is attached again after Clear(), because without it no upload could be sent
        // and the "/update" check at the end would prove nothing.
        info().Attach(&uploader);
        backend.document = c.existing ? std::optional<std::string>(R"({"id":"u5"})") : std::nullopt;
        log.clear();
        reports.count = 0;
        loaded = 0;
        // The fake keeps the requests of all cases in one list, so each case checks from this
        // index on.
        const size_t before = http.sent().size();
        answer = [&](const std::string& path, const std::string& body) {
            // A time request has an empty body and is matched by path alone. For the others the
            // flag tells apart the two "/read" steps: true is the existence check, false the read
            // of the document.
            if (path == c.path && (path == "/servertime" || AsksBool(body, c.boolResponse))) {
                // Two kinds of missing answer are covered: a failed connection for the time, and a
                // successful response with an empty body for the rest.
                return path == "/servertime"
                           ? std::optional(FakeHttp::Error(HttpResult::ConnectionError))
                           : std::optional(FakeHttp::Ok(""));
            }
            return backend(path, body);
        };
        info().LoadUser("u5", [this] { ++loaded; });
        Pump();
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(reports.count, c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(server().ErrorCode(), InternetErrorCode::ServerIsNotResponding);
        }
        if (*c.redLine != '\0') {
            EXPECT_TRUE(Logged(c.redLine));
        } else {
            // The three red lines share this beginning, so one search rules them all out.
            EXPECT_FALSE(Logged("Response after create"));
        }
        for (size_t i = before; i < http.sent().size(); ++i) {
            EXPECT_EQ(http.sent()[i].request.url.find("/update"), std::string::npos)
                << "nothing uploaded after a failed step";
        }
    }
}

}  // namespace
