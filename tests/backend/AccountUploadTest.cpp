// Uploads of the player document: when the document is asked back (setup token, a ticket refill
// 4 h after its start with fewer than 2 tickets, a free gem 6 h after its start with none left),
// and what the upload does with the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "backend/AccountFixture.h"
#include "backend/RequestBody.h"
#include "data/NewStorage.h"
#include "data/SetupTimerToken.h"

namespace {

using namespace std::chrono_literals;
using Platform::FakeHttp;

// Checks when an upload asks for the whole document (boolResponse false) or a short confirmation
// (true), and how the answer is merged into Storage. The first test puts the question to
// ServerObserver directly with a table of states. The others go the full way: PlayerInfo's
// Notify() has the attached observer queue an upload, and Pump() runs the frames in which the
// scripted answer returns. Apart from the last, the tests begin with LoadDocument(), so that an
// upload holds just the changes made afterwards.
class AccountUploadTest : public AccountFixture {
protected:
    NewStorage& LoadDocument(const std::string& data) {
        EXPECT_TRUE(info().LoadFromJSON("{\"data\":" + data + "}").Ok()) << data;
        // The returned text is dropped; the call is there so that the values just loaded no longer
        // count as changes. Without it they would go up together with what the test sets.
        info().SaveToJSON(true);
        return *info().Storage;
    }
};

TEST_F(AccountUploadTest, TheDocumentIsAskedBackWhenTheBackendIsExpectedToHaveChangedIt) {
    struct Case {
        const char* name;
        int tickets;
        std::string ticketStart;
        int freeGems;
        std::string gemStart;
        bool boolResponse;
    };
    const std::string token(kSetupTimerToken);
    // Now is 2024-05-01 10:00:00 UTC.
    const Case cases[] = {
        {"nothing due", 1, "2024-05-01T07:00:00Z", 1, "2024-05-01T00:00:00Z", true},
        {"ticket token", 5, token, 1, "2024-05-01T09:00:00Z", false},
        {"gem token", 5, "", 1, token, false},
        {"1 ticket, 5 h", 1, "2024-05-01T05:00:00Z", 1, "2024-05-01T09:00:00Z", false},
        {"1 ticket, exactly 4 h", 1, "2024-05-01T06:00:00Z", 1, "", false},
        {"1 ticket, 3 h 59 min", 1, "2024-05-01T06:01:00Z", 1, "", true},
        {"2 tickets, 5 h", 2, "2024-05-01T05:00:00Z", 1, "", true},
        {"0 tickets, no start", 0, "", 1, "", false},
        {"no gem, 6 h", 5, "", 0, "2024-05-01T04:00:00Z", false},
        {"no gem, 5 h 59 min", 5, "", 0, "2024-05-01T04:01:00Z", true},
        {"a gem left, 7 h", 5, "", 1, "2024-05-01T03:00:00Z", true},
    };
    const auto now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 10h;
    for (const Case& c : cases) {
        NewStorage& storage = LoadDocument(
            R"({"id":"p","tickets":)" + std::to_string(c.tickets) + R"(,"tickets_respawn":")" +
            c.ticketStart + R"(","gem_per_video_new":)" + std::to_string(c.freeGems) +
            R"(,"gem_per_ad_respawn_new":")" + c.gemStart + R"("})");
        EXPECT_EQ(Observer::ServerObserver::BoolResponseFor(storage, now), c.boolResponse)
            << c.name;
    }
}

TEST_F(AccountUploadTest, AnUploadDueForARefillTakesTheServersDocument) {
    // One ticket and a start 5 h before the fixture's 10:00 make a refill due, so the upload will
    // ask for the document.
    LoadDocument(R"({"id":"p","tickets":1,"tickets_respawn":"2024-05-01T05:00:00Z"})");
    // Set by hand because the document comes from text here and no time request is made; the check
    // at the end needs a value that the answer could have wiped out.
    info().Storage->ServerTime = DateTime::ParseIso(kNow);
    info().Storage->diamonds.SetValue(3);
    int done = 0;
    answer = [](const std::string&, const std::string&) {
        return std::optional(FakeHttp::Ok(R"({"data":{"id":"p","tickets":3,"diamonds":3}})"));
    };
    info().Notify([&] { ++done; });
    Pump();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], R"(/update { "id" : "p", "data" : {"diamonds":3}, )"
                         R"("options" : {"boolResponse":false,"insert":false} })")
        << "only the changed value goes up";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(info().Storage->tickets.Value(), 3) << "the refill arrives with the document";
    EXPECT_EQ(info().Storage->ServerTime, DateTime::ParseIso(kNow)) << "kept from the load";
    EXPECT_TRUE(Logged("[ServerObserver] :: Storage uploaded to server"));
}

// The upload asks for the document back; before its answer is handled, `later` happens. The
// answer's document holds 3 tickets, 3 gems and season s1 at episode 2.
TEST_F(AccountUploadTest, TheAnswersDocumentKeepsWhatChangedLocallyAfterTheUploadWasQueued) {
    // Puts a request straight into the queue without touching Storage. A value that survives the
    // answer in these cases can therefore only come from the body of the waiting request.
    const auto queueRaw = [](const std::string& path, const std::string& body) {
        QueueElementRequest element;
        element.uri = std::string(kBase) + path;
        element.bodyRaw.assign(body.begin(), body.end());
        GameCore::server().AddRequestToQueue(std::move(element));
    };
    // Built with boolResponse true, so the script below answers such a request with "true" and no
    // second document arrives.
    const auto update = [](const std::string& id, const std::string& data) {
        return RequestBody{id, data, Options{true, std::nullopt, false, std::nullopt}}.ToText();
    };
    struct Case {
        const char* name;
        // Runs after the upload is queued and before any frame, so its effect is in place when the
        // answer is handled.
        std::function<void()> later;
        int tickets;
        std::string episode;
        std::string appVersion;
        // Whether the changed appVersion must still go up in a request of its own.
        bool uploadsUnsent;
    };
    // The answer brings 3 tickets. A waiting update of the same account wins over it, giving 6,
    // and a dotted key such as seasons.s1.current_episode protects that single member. Waiting
    // requests for account "q", or to "/read", hold 9 tickets and must not count. In the last row
    // nothing is queued, but the local "2.0" is still unsent and so beats the server's "1.0".
    const Case cases[] = {
        {"nothing", [] {}, 3, "episode 2", "1.0", false},
        {"an update of the balance queued",
         [&] { queueRaw("/update", update("p", R"({"tickets":6})")); }, 6, "episode 2", "1.0",
         false},
        {"an update of a season's member queued",
         [&] { queueRaw("/update", update("p", R"({"seasons.s1.current_episode":"episode 4"})")); },
         3, "episode 4", "1.0", false},
        {"an update of another account queued",
         [&] { queueRaw("/update", update("q", R"({"tickets":9})")); }, 3, "episode 2", "1.0",
         false},
        {"a read queued", [&] { queueRaw("/read", update("p", R"({"tickets":9})")); }, 3,
         "episode 2", "1.0", false},
        {"a change not uploaded yet", [] { info().Storage->appVersion.SetValue("2.0"); }, 3,
         "episode 2", "2.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One ticket with a start 5 h ago makes the upload ask for the document; otherwise there
        // would be no answer to merge.
        LoadDocument(R"({"id":"p","tickets":1,"tickets_respawn":"2024-05-01T05:00:00Z",)"
                     R"("appVersion":"1.0"})");
        // Requests pile up over the cases, so the search for "2.0" below starts after those
        // already sent.
        const size_t sentBefore = http.sent().size();
        answer = [](const std::string& path, const std::string& body) {
            if (path == "/update" && AsksBool(body, false)) {
                return std::optional(
                    FakeHttp::Ok(R"({"data":{"id":"p","tickets":3,"diamonds":3,"appVersion":"1.0",)"
                                 R"("seasons":{"s1":{"current_episode":"episode 2"}}}})"));
            }
            return std::optional(FakeHttp::Ok("true"));
        };
        info().Storage->diamonds.SetValue(3);
        // The order is the point of the test: the upload is queued first, `later` acts behind it,
        // and the answer is handled only once Pump() runs.
        info().Notify();
        c.later();
        Pump();
        const NewStorage& storage = *info().Storage;
        EXPECT_EQ(storage.tickets.Value(), c.tickets);
        EXPECT_EQ(storage.diamonds.Value(), 3);
        // The loaded document has no seasons, so s1 can only have come with the answer. The ASSERT
        // guards the dereference that follows.
        ASSERT_NE(storage.seasons.Find("s1"), nullptr);
        EXPECT_EQ(storage.seasons.Find("s1")->current_episode.Value(), NullableString(c.episode));
        EXPECT_EQ(storage.appVersion.Value(), NullableString(c.appVersion));
        const std::vector<std::string> sent = Sent();
        const bool uploaded = std::any_of(sent.begin() + sentBefore, sent.end(), [](auto& r) {
            return r.find(R"("appVersion":"2.0")") != std::string::npos;
        });
        EXPECT_EQ(uploaded, c.uploadsUnsent);
        EXPECT_EQ(info().SaveToJSON(false), "{}") << "nothing is left to upload";
    }
}

TEST_F(AccountUploadTest, AShortConfirmationLeavesTheLocalDocument) {
    // Four tickets, one gem and no token: nothing is due, so the upload asks for a confirmation
    // only. The body "true" is then no document to merge, the local 5 stays, and the callback runs
    // as usual.
    LoadDocument(R"({"id":"p","tickets":4,"gem_per_video_new":1})");
    info().Storage->tickets.SetValue(5);
    answer = [](const std::string&, const std::string&) {
        return std::optional(FakeHttp::Ok("true"));
    };
    int done = 0;
    info().Notify([&] { ++done; });
    Pump();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(AsksBool(Sent()[0], true));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(info().Storage->tickets.Value(), 5);
}

TEST_F(AccountUploadTest, WithoutADocumentNothingIsSentAndTheCallbackNeverRuns) {
    int done = 0;
    // No document was loaded, so the observer logs the fact and drops the callback. Code that
    // waits for the callback to go on must make sure that a document exists first.
    info().Notify([&] { ++done; });
    Pump();
    EXPECT_TRUE(http.sent().empty());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Logged("[ServerObserver] :: Storage does not exists"));
}

}  // namespace
