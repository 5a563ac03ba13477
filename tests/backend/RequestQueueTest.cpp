// The request queue over a scripted HTTP fake: request bodies, order and persistence, retries with
// back-off, the error window, requests left by an earlier run, the error screen pausing and
// resuming the queue, and the direct server-time request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/ErrorObserver.h"
#include "backend/GameData.h"
#include "backend/InternetErrorScene.h"
#include "backend/NewInternetManager.h"
#include "backend/RequestBody.h"
#include "backend/RequestFileWriter.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "data/LocalSaveManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/FakeHttp.h"

namespace {

using Platform::FakeHttp;
using Platform::HttpResult;

// These tests drive the request queue by hand: a post adds a request, Frames brings the request
// file up to date and steps the engine, and an answer given to the HTTP fake lets the queue move
// on. The checks then compare three records of the same events: what the fake was sent, what the
// callbacks received, and what the file and its journal hold on disk. Answers travel back through
// work posted to the engine, so the queue tests run a frame after answering before they look at
// the result. The fake and the recorded answers outlive a simulated restart, so tests that restart
// inside a loop count sent requests from a baseline taken in each round.
constexpr const char* kBase = "http://backend.test";

TEST(RequestBodyText, IsLaidOutExactlyAndEscapesTheId) {
    struct Case {
        std::optional<std::string> id;
        std::optional<std::string> data;
        bool boolResponse;
        std::string expected;
    };
    // The expected texts are compared byte for byte, spaces included. A missing id or data drops
    // its whole member rather than writing null. In the last case the id holds a real tab and a
    // real newline, nine characters in all, while the raw string expects each of them as a
    // backslash and a letter.
    const Case cases[] = {
        {"u1", std::nullopt, true,
         R"({ "id" : "u1", "options" : {"boolResponse":true,"insert":false} })"},
        {std::nullopt, std::nullopt, false,
         R"({ "options" : {"boolResponse":false,"insert":false} })"},
        {"u1", R"({"diamonds":5})", false,
         R"({ "id" : "u1", "data" : {"diamonds":5}, "options" : {"boolResponse":false,"insert":false} })"},
        // An id must not end the string early or add members.
        {R"(a", "data" : {"diamonds":999}, "x" : "\)", std::nullopt, true,
         R"({ "id" : "a\", \"data\" : {\"diamonds\":999}, \"x\" : \"\\", "options" : {"boolResponse":true,"insert":false} })"},
        {std::string("tab\there\n", 9), std::nullopt, true,
         R"({ "id" : "tab\there\n", "options" : {"boolResponse":true,"insert":false} })"},
    };
    for (const Case& c : cases) {
        // The four options are given by position: boolResponse, project, insert, unset. The two
        // empty ones leave no trace in the text, but insert is set to false and is therefore
        // written.
        RequestBody body{c.id, c.data, Options{c.boolResponse, std::nullopt, false, std::nullopt}};
        EXPECT_EQ(body.ToText(), c.expected) << c.id.value_or("<no id>");
    }
}

// Being set is what counts, not the value: a false flag and an empty string are both written,
// while a default Options has nothing set and gives an empty object.
TEST(RequestBodyText, OptionsWriteEveryMemberThatIsSetInOrder) {
    Options all{false, std::map<std::string, std::string>{{"a", "1"}}, true,
                std::map<std::string, std::string>{{"b", ""}}};
    EXPECT_EQ(all.ToJson(),
              R"({"boolResponse":false,"project":{"a":"1"},"insert":true,"unset":{"b":""}})");
    EXPECT_EQ(Options{}.ToJson(), "{}");
}

// Fixture that points the manager at the HTTP fake and gives the tests ways to post, pass time,
// answer, restart and read the stored requests back. Ids serve as the identity of a request
// throughout, so a test can compare the order of sending with the order in the file.
class RequestQueueTest : public CoreFixture {
protected:
    RequestQueueTest() {
        // The address is set before the request map is built, the same order that StartAgain uses.
        // The test without an address also builds the map again after clearing it.
        GameCore::config()._serverUrl = kBase;
        server().InitServerRequestMap();
        server().SetHttp(&http);
        GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
    }
    // The engine is inherited, and members of a derived class are destroyed before those of its
    // base. Without this reset the fake would be gone while the engine and its manager still
    // existed.
    ~RequestQueueTest() override { engine.reset(); }  // before the fake goes

    // Looked up on each call instead of being kept in a reference, because StartAgain replaces the
    // manager.
    static NewInternetManager& server() { return GameCore::server(); }

    // Posts an existence check for `id`; its answers are recorded in `answers`.
    void PostRead(const std::string& id) {
        // The callback runs in a later frame, when the argument of PostRead may be gone, so it
        // captures a copy of the id.
        server().PostRequest(
            RequestType::Read, id, Options{true, std::nullopt, false, std::nullopt},
            [this, id](const std::string& body) { answers.push_back(id + "=" + body); }, false);
    }

    // Frames of 1/60 s, with the request file brought up to date before each.
    void Frames(int count) {
        // The flush comes before the step, so changes made by the last step are not covered by it.
        // That is why FileIds flushes once more before reading.
        for (int i = 0; i < count; ++i) {
            server().FlushRequestFile();
            engine->Step(Engine::Engine::kDefaultFrameTime);
        }
    }
    // Adding 0.5 rounds to the nearest frame, so that a product such as 0.95 * 60 that lands just
    // under 57 still gives 57 frames and not 56.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The id in the body of sent request `index`.
    std::string SentId(size_t index) const {
        const std::string& body = http.sent().at(index).request.body;
        // The searched text is 8 characters long, so start is the first character of the id, and
        // the id runs to the next quote. This needs a body that has an id, and an id without
        // quotes in it.
        const size_t start = body.find("\"id\" : \"") + 8;
        return body.substr(start, body.find('"', start) - start);
    }
    std::vector<std::string> SentIds() const {
        std::vector<std::string> ids;
        for (size_t i = 0; i < http.sent().size(); ++i) {
            ids.push_back(SentId(i));
        }
        return ids;
    }

    // The ids of the requests in the request file; none when there is no file.
    std::optional<std::vector<std::string>> FileIds() {
        // The flush makes the file match the queue at this moment. No value means there is no file
        // at all, which the tests tell apart from a file with an empty list.
        server().FlushRequestFile();
        const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
        auto bytes = Platform::AtomicFile::ReadAll(path);
        if (!bytes) {
            return std::nullopt;
        }
        std::string error;
        auto list = Nrbf::Codec<Nrbf::StoredRequestList>::Decode(*bytes, error);
        // A file that does not decode fails the test here, and the loop below then runs over an
        // empty list instead of reading a missing value.
        EXPECT_TRUE(list.has_value()) << error;
        std::vector<std::string> ids;
        for (const auto& stored : list.value_or(Nrbf::StoredRequestList{})) {
            const std::string body(stored.bodyRaw->begin(), stored.bodyRaw->end());
            const size_t start = body.find("\"id\" : \"") + 8;
            ids.push_back(body.substr(start, body.find('"', start) - start));
        }
        return ids;
    }

    // Saves the list through the save manager and not through the queue, so the running manager
    // holds none of these requests in memory. The entries carry the full address, as the stored
    // form has no request type to derive it from.
    void WriteFileOfEarlierRun(const std::vector<std::string>& ids) {
        Nrbf::StoredRequestList list;
        for (const std::string& id : ids) {
            RequestBody body{id, std::nullopt, Options{true, std::nullopt, false, std::nullopt}};
            const std::string text = body.ToText();
            list.push_back({std::string(kBase) + "/read",
                            std::vector<std::uint8_t>(text.begin(), text.end())});
        }
        ASSERT_TRUE(GameCore::localSaveManager().SaveToFile(SaveFileType::Requests, list).ok);
    }

    // A new game process as far as the queue is concerned: a fresh engine and manager over the
    // same data directory.
    void StartAgain() {
        // The old engine is destroyed before the new one is built; assigning directly would have
        // both alive for a moment. The set-up that follows repeats the constructor's. The fake and
        // the answers stay, so sent() keeps growing across restarts.
        engine.reset();
        engine = std::make_unique<Engine::Engine>();
        GameCore::config()._serverUrl = kBase;
        server().InitServerRequestMap();
        server().SetHttp(&http);
        GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
    }

    // Empties the data directory (between the cases of a table).
    void RemoveDataFiles() {
        // Only the contents go; the directory itself stays for the engine that is already running.
        // Callers run this after StartAgain, so whatever the old engine left behind when it was
        // destroyed is removed too.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
            std::filesystem::remove_all(entry.path());
        }
    }

    void AnswerLast(Platform::HttpResponse response) {
        // Something must be in flight, so a frame or a retry has to have sent a request first. The
        // assertion leaves only this helper, not the calling test.
        ASSERT_FALSE(http.held().empty());
        http.Answer(http.held().back(), std::move(response));
    }

    // The engine is read through the fixture when work is posted, not when the fake is built, so
    // answers reach the new engine after StartAgain.
    FakeHttp http{[this](std::function<void()> work) { engine->Post(std::move(work)); }};
    // One entry per callback in the order they ran, as id=body. Requests loaded from a file have
    // no callback here and add nothing.
    std::vector<std::string> answers;
};

TEST_F(RequestQueueTest, BackToBackPostsAreSentOneAfterTheOtherAndTheFileFollowsTheQueue) {
    PostRead("a");
    PostRead("b");
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"a", "b"}));
    // Three frames would be enough to send both if the queue did not wait; only a may have gone
    // out.
    Frames(3);
    ASSERT_EQ(SentIds(), std::vector<std::string>{"a"}) << "b waits for a's answer";
    const auto& first = http.sent()[0].request;
    EXPECT_EQ(first.url, std::string(kBase) + "/read");
    EXPECT_EQ(first.method, Platform::HttpMethod::Post);
    EXPECT_EQ(first.timeoutSeconds, 15.0);
    EXPECT_EQ(first.headers, (Platform::HttpHeaders{{"Content-type", "application/json"}}));

    AnswerLast(FakeHttp::Ok("true"));
    // A single frame has to do both: deliver a's answer to its callback and send b.
    Frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"a=true"});
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FileIds(), std::vector<std::string>{"b"});

    AnswerLast(FakeHttp::Ok("false"));
    Frames(3);
    EXPECT_EQ(answers, (std::vector<std::string>{"a=true", "b=false"}));
    EXPECT_EQ(FileIds(), std::nullopt) << "an empty queue leaves no file";
    // With the last request answered the run has ended, so the manager must no longer hold a
    // handle to one.
    EXPECT_FALSE(server().processingRequests.has_value());
}

TEST_F(RequestQueueTest, AFailedRequestIsRetriedWithBackOffUntilItSucceedsAndTheOthersWait) {
    PostRead("a");
    PostRead("b");
    Frames(1);
    // Each failure waits twice as long as the one before, up to 30 s.
    const double waits[] = {1, 2, 4, 8, 16, 30, 30};
    // After 16 s doubling would give 32, which the limit cuts to 30, and the second 30 shows that
    // the wait stays there. The same request is sent again each time, and b stays behind it in the
    // file.
    for (double wait : waits) {
        AnswerLast(FakeHttp::Error(HttpResult::ProtocolError, 500));
        Frames(1);
        // Counted after the frame that delivers the failure, so a resend made in that very frame
        // would not go unnoticed by the check after the full wait: the count would then be one
        // short.
        const size_t sent = http.sent().size();
        // The resend is pinned between two bounds. For a wait of 1 s, 57 frames must pass with
        // nothing sent, and 6 more frames, up to 63, must bring exactly one new request.
        RunFor(wait - 0.05);
        EXPECT_EQ(http.sent().size(), sent) << "resent before " << wait << " s";
        RunFor(0.1);
        ASSERT_EQ(http.sent().size(), sent + 1) << "not resent after " << wait << " s";
        EXPECT_EQ(SentId(sent), "a");
        EXPECT_EQ(FileIds(), (std::vector<std::string>{"a", "b"}));
    }
    EXPECT_TRUE(answers.empty()) << "failures never reach the callback";
    auto* window = GameCore::windowManager().GetWindowInstance<ErrorWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->gameObject().activeSelf());
    // The window's header follows the kind of failure: an HTTP error status shows this text, a
    // failed connection the other one checked further down.
    EXPECT_EQ(window->headerTextbox->text(), "Protocol error");

    AnswerLast(FakeHttp::Ok("true"));
    Frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"a=true"});
    EXPECT_EQ(SentId(http.sent().size() - 1), "b") << "b goes as soon as a succeeded";

    // A success resets the back-off.
    AnswerLast(FakeHttp::Error(HttpResult::ConnectionError));
    Frames(1);
    EXPECT_EQ(window->headerTextbox->text(), "Connection error");
    const size_t sent = http.sent().size();
    // The last wait before the success was 30 s. A resend within 63 frames is only possible if the
    // wait has gone back to 1 s.
    RunFor(1.05);
    EXPECT_EQ(http.sent().size(), sent + 1);
}

// The lines of the file of rejected requests, none when there is no such file.
std::vector<nlohmann::json> RejectedLines(const std::filesystem::path& folder) {
    std::vector<nlohmann::json> lines;
    // A missing file needs no check of its own: the stream fails to open, the first getline fails,
    // and the list stays empty.
    std::ifstream in(folder / "rejected_requests.jsonl");
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions turns a malformed line into a discarded value that still
        // counts as a line, so the size check in the test sees it.
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

TEST_F(RequestQueueTest,
       ARequestTheServerKeepsRefusingIsKeptAsideAfterThreeAttemptsAndTheQueueGoesOn) {
    struct Case {
        HttpResult result;
        long status;
        bool keptAside;
    };
    // The split is by status: refusals that would repeat for the same request are kept aside,
    // while those that may pass with time are retried. Connection errors have no status and use 0.
    const Case cases[] = {
        {HttpResult::ProtocolError, 400, true},
        {HttpResult::ProtocolError, 403, true},
        {HttpResult::ProtocolError, 404, true},
        {HttpResult::ProtocolError, 422, true},
        // Not the request's fault: an expired sign-in, a slow or busy server, no connection.
        {HttpResult::ProtocolError, 401, false},
        {HttpResult::ProtocolError, 408, false},
        {HttpResult::ProtocolError, 429, false},
        {HttpResult::ProtocolError, 500, false},
        {HttpResult::ProtocolError, 503, false},
        {HttpResult::ConnectionError, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each case needs an empty queue and a fresh count of attempts, so the process is
        // restarted and the directory emptied before anything is posted.
        StartAgain();
        RemoveDataFiles();
        log.clear();
        const size_t first = http.sent().size();
        PostRead("a");
        PostRead("b");
        Frames(1);
        // Five refusals, with the back-off between them (1, 2, 4 and 8 s).
        for (int attempt = 1; attempt <= 5 && SentId(http.sent().size() - 1) == "a"; ++attempt) {
            AnswerLast(FakeHttp::Error(c.result, c.status, R"({"error":"unknown member x"})"));
            // The shift gives waits of 1, 2, 4, 8 and 16 s, and the extra 0.1 s makes sure the
            // resend has happened. The loop ends early once b is the last request sent, so b is
            // never answered with a refusal.
            RunFor(1 << (attempt - 1));
            RunFor(0.1);
        }
        const std::vector<nlohmann::json> rejected = RejectedLines(dataDir);
        if (!c.keptAside) {
            // One first send and a resend after each of five refusals make 6. None of them may be
            // b, as the queue keeps its order while a is retried.
            EXPECT_EQ(http.sent().size() - first, 6u) << "retried without end";
            EXPECT_EQ(SentId(http.sent().size() - 1), "a") << "never skipped";
            EXPECT_TRUE(rejected.empty());
            EXPECT_EQ(FileIds(), (std::vector<std::string>{"a", "b"}));
            continue;
        }
        // A is sent, refused, resent after 1 s, refused, resent after 2 s and refused a third
        // time. Then b takes its place, which makes 4 requests with b at index first + 3.
        ASSERT_EQ(http.sent().size() - first, 4u) << "three attempts of a, then b";
        EXPECT_EQ(SentId(first + 3), "b");
        EXPECT_EQ(FileIds(), std::vector<std::string>{"b"});
        ASSERT_EQ(rejected.size(), 1u);
        // Reading with a default makes a missing member show up as a failed comparison instead of
        // an exception.
        EXPECT_EQ(rejected[0].value("uri", ""), std::string(kBase) + "/read");
        EXPECT_EQ(rejected[0].value("status", 0), c.status);
        EXPECT_EQ(rejected[0].value("attempts", 0), 3);
        EXPECT_EQ(rejected[0].value("body", ""), http.sent()[first].request.body)
            << "nothing of the request is thrown away";
        EXPECT_EQ(rejected[0].value("answer", ""), R"({"error":"unknown member x"})");
        EXPECT_TRUE(
            Logged("<color=#FF0000>[NewInternetManager] :: ProcessRequests :: the backend "
                   "refused the request to http://backend.test/read 3 times"));
        // b is still in flight from the loop above. Answering it shows that the queue works
        // normally after giving up on a. Answers pile up over the cases, so only the last one is
        // looked at.
        AnswerLast(FakeHttp::Ok("true"));
        Frames(1);
        EXPECT_EQ(answers.back(), "b=true");
    }
}

TEST_F(RequestQueueTest, ClosingTheErrorWindowRetriesAtOnce) {
    PostRead("a");
    Frames(1);
    AnswerLast(FakeHttp::Error(HttpResult::ConnectionError));
    Frames(1);
    // One frame is far less than the 1 s back-off, so no resend can have happened yet and the next
    // one must come from the tap.
    ASSERT_EQ(http.sent().size(), 1u);
    ASSERT_TRUE(Engine::Input::Tap(*engine, "Button"));
    EXPECT_TRUE(Logged("[NewInternetManager] :: RetryRequest :: retrying request"));
    // No frame has run since the tap, so the resend happens inside the tap itself.
    ASSERT_EQ(http.sent().size(), 2u) << "no back-off wait after a retry from the window";

    // A retry while a request is in flight sends it again; the first answer is dropped.
    server().RetryRequest();
    ASSERT_EQ(http.sent().size(), 3u);
    // Index 1 is the request that the second retry replaced. Its answer must neither reach the
    // callback nor finish the request, or the answers would hold a=stale.
    http.Answer(1, FakeHttp::Ok("stale"));
    http.Answer(2, FakeHttp::Ok("true"));
    Frames(2);
    EXPECT_EQ(answers, std::vector<std::string>{"a=true"});
}

TEST_F(RequestQueueTest, RequestsOfAnEarlierRunGoFirstAndTheirAnswersAreDiscarded) {
    WriteFileOfEarlierRun({"old1", "old2"});
    PostRead("new");  // before the start-up loads the file: must not overwrite it
    // The file already lists the old requests ahead of the new one although LoadRequests has not
    // run. Writing the queue must therefore take in what an earlier run left.
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"old1", "old2", "new"}));

    bool loaded = false;
    server().LoadRequests([&] { loaded = true; });
    EXPECT_TRUE(Logged("ABOBA IT IS WORKING"));
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        // The callback waits for the queue to drain, not for the file to be read. At the third
        // check both old requests have been answered and it still has not come; it follows the
        // answer to new.
        EXPECT_FALSE(loaded);
        AnswerLast(FakeHttp::Ok("true"));
    }
    Frames(2);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"old1", "old2", "new"}));
    // Only new has a callback in this process. The old requests are sent and removed, but there is
    // nobody left to tell.
    EXPECT_EQ(answers, std::vector<std::string>{"new=true"});
    EXPECT_EQ(FileIds(), std::nullopt);
}

TEST_F(RequestQueueTest, AQueuedRequestIsInTheJournalBeforeAddingItReturns) {
    const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
    PostRead("a");
    PostRead("b");
    // No flush and no frame: a game killed now still has both.
    const auto bytes = Platform::AtomicFile::ReadAll(RequestFileWriter::JournalOf(path));
    ASSERT_TRUE(bytes.has_value());
    // Reading the journal directly bypasses FileIds, which would flush first and hide whether the
    // post itself had written anything.
    const RequestFileWriter::Journal journal = RequestFileWriter::ReadJournal(*bytes);
    EXPECT_TRUE(journal.damage.empty()) << journal.damage;
    ASSERT_EQ(journal.requests.size(), 2u);
    EXPECT_NE(std::string(journal.requests[1].bodyRaw->begin(), journal.requests[1].bodyRaw->end())
                  .find("\"id\" : \"b\""),
              std::string::npos);

    // Once the file holds them, the journal is emptied; it goes with the queue.
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"a", "b"}));
    // The journal is emptied but still there: file_size throws for a missing file, so this line
    // checks both.
    EXPECT_EQ(std::filesystem::file_size(RequestFileWriter::JournalOf(path)), 0u);
    // Restarting destroys the old engine, and with it the manager and its queue. The journal file
    // has to be gone afterwards.
    StartAgain();
    EXPECT_FALSE(std::filesystem::exists(RequestFileWriter::JournalOf(path)));
}

TEST_F(RequestQueueTest, TheJournalsRequestsGoAfterTheFilesAndADamagedRecordIsKeptAside) {
    WriteFileOfEarlierRun({"old"});
    const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
    std::vector<std::uint8_t> journal;
    // A journal is plain records one after another with no header, so appending the encoded
    // records builds a valid one.
    for (const char* id : {"new1", "new2"}) {
        const std::string text = RequestBody{
            id, std::nullopt,
            Options{true, std::nullopt, false,
                    std::nullopt}}.ToText();
        const auto record = RequestFileWriter::JournalRecord(
            {std::string(kBase) + "/read", std::vector<std::uint8_t>(text.begin(), text.end())});
        journal.insert(journal.end(), record.begin(), record.end());
    }
    // These few bytes after two whole records play the part of an append that was cut off. The two
    // before them must still be sent.
    const std::vector<std::uint8_t> torn = {0x40, 0x01, 0x00, 0x00, 0x00, 0x01};
    journal.insert(journal.end(), torn.begin(), torn.end());
    ASSERT_TRUE(Platform::AtomicFile::Replace(RequestFileWriter::JournalOf(path), journal).ok);

    bool loaded = false;
    server().LoadRequests([&] { loaded = true; });
    // One round for each expected request: the frame sends it and the answer lets the next one go.
    // The file's request comes first, then the journal's in the order they were written.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        AnswerLast(FakeHttp::Ok("true"));
    }
    Frames(2);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"old", "new1", "new2"}));
    EXPECT_TRUE(
        Logged("<color=#FF0000>[NewInternetManager] :: LoadRequests :: damaged request "
               "journal"));
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        // Passing 0 to rfind makes it a prefix test, as the name goes on after the dash. The bytes
        // must equal the whole journal, including the records that could be read.
        kept = kept || (name.rfind("requests.dat.journal.damaged-", 0) == 0 &&
                        Platform::AtomicFile::ReadAll(entry.path()) == journal);
    }
    EXPECT_TRUE(kept) << "the damaged journal is kept as it was";
}

TEST(RequestJournal, RecordsReadBackUpToTheFirstDamagedOne) {
    const Nrbf::StoredRequest first{"http://backend.test/update",
                                    std::vector<std::uint8_t>{'{', '}'}};
    const Nrbf::StoredRequest second{"http://backend.test/read",
                                     std::vector<std::uint8_t>{'[', ']'}};
    std::vector<std::uint8_t> two = RequestFileWriter::JournalRecord(first);
    const auto record = RequestFileWriter::JournalRecord(second);
    two.insert(two.end(), record.begin(), record.end());
    std::vector<std::uint8_t> flipped = two;
    // Subtracting the record's size gives the start of the second record, and 4 more skips its
    // length field.
    flipped[two.size() - record.size() + 4] ^= 0xFF;  // the second stream's first byte
    // The two cuts differ in where they fall. Keeping 2 bytes of the second record leaves its
    // length incomplete, while dropping only the last byte leaves a full length with a stream that
    // cannot be decoded. In both the first record must survive.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        size_t read;
        const char* damage;
    } cases[] = {
        {"empty", {}, 0, ""},
        {"two records", two, 2, ""},
        {"second cut in its length", {two.begin(), two.end() - record.size() + 2}, 1, "cut short"},
        {"second cut in its stream", {two.begin(), two.end() - 1}, 1, "does not decode"},
        {"second changed", flipped, 1, "does not decode"},
    };
    for (const auto& c : cases) {
        const RequestFileWriter::Journal journal = RequestFileWriter::ReadJournal(c.bytes);
        ASSERT_EQ(journal.requests.size(), c.read) << c.name;
        if (c.read > 0) {
            EXPECT_EQ(journal.requests[0], first) << c.name;
        }
        if (c.read > 1) {
            EXPECT_EQ(journal.requests[1], second) << c.name;
        }
        EXPECT_NE(journal.damage.find(c.damage), std::string::npos)
            << c.name << ": " << journal.damage;
        // Searching for an empty text succeeds in any string, so the check above proves nothing
        // for the undamaged cases. This one requires that damage is reported exactly when it is
        // expected.
        EXPECT_EQ(journal.damage.empty(), std::string(c.damage).empty()) << c.name;
    }
}

TEST_F(RequestQueueTest, WithoutAFileLoadingCallsBackAtOnceAndSendsNothing) {
    bool loaded = false;
    server().LoadRequests([&] { loaded = true; });
    // Checked before any frame runs: with nothing stored, the callback comes from inside the call.
    EXPECT_TRUE(loaded);
    Frames(2);
    EXPECT_TRUE(http.sent().empty());
}

// The files a damaged request file was moved to, with their content.
std::vector<std::vector<std::uint8_t>> KeptDamagedFiles(const std::filesystem::path& folder) {
    std::vector<std::vector<std::uint8_t>> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("requests.dat.damaged-", 0) == 0) {
            // A file that cannot be read still adds an entry, an empty one, so the comparison
            // fails instead of overlooking it.
            kept.push_back(
                Platform::AtomicFile::ReadAll(entry.path()).value_or(std::vector<std::uint8_t>{}));
        }
    }
    return kept;
}

TEST_F(RequestQueueTest, AnUnreadableFileIsKeptAsideAndDoesNotStopTheQueue) {
    const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
    // Nothing can be recovered from these bytes, so loading finishes without sending. The posted
    // request then gets a new file that holds it alone.
    const std::vector<std::uint8_t> junk{0x00, 0x01, 0x02};
    ASSERT_TRUE(Platform::AtomicFile::Replace(path, junk).ok);
    bool loaded = false;
    server().LoadRequests([&] { loaded = true; });
    Frames(2);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(KeptDamagedFiles(dataDir) == std::vector<std::vector<std::uint8_t>>{junk});
    PostRead("a");
    EXPECT_EQ(FileIds(), std::vector<std::string>{"a"});
}

TEST_F(RequestQueueTest, ADamagedFileIsKeptAsideAndTheRequestsBeforeTheDamageAreSent) {
    WriteFileOfEarlierRun({"a", "b"});
    const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
    const std::vector<std::uint8_t> whole = *Platform::AtomicFile::ReadAll(path);
    // The bodies follow the item array, each as a byte array record: type, id, length, item type
    // and the bytes. Both bodies have the same length.
    const std::string bodyText =
        RequestBody{"a", std::nullopt, Options{true, std::nullopt, false, std::nullopt}}.ToText();
    // Counted from the back: 1 byte for the end mark, then a record of 1 + 4 + 4 + 1 = 10 header
    // bytes and the body. This body has 64 characters, so the second record starts 75 bytes before
    // the end. It holds only while both ids have the same length.
    const size_t secondBody = whole.size() - 1 - (10 + bodyText.size());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> sent;
    };
    std::vector<std::uint8_t> flipped = whole;
    flipped[secondBody] = 0xFF;  // the second body's record type
    // Only a body that is complete counts as recovered. Without the end mark both requests can
    // still be sent, yet the file is treated as damaged and kept.
    const Case cases[] = {
        {"cut inside the item array", {whole.begin(), whole.begin() + 300}, {}},
        {"cut before the second body", {whole.begin(), whole.begin() + secondBody}, {"a"}},
        {"second body's record damaged", flipped, {"a"}},
        {"cut before the end mark", {whole.begin(), whole.end() - 1}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        RemoveDataFiles();
        // The path was taken before the restarts and stays valid, as they all use the same data
        // directory. The damaged bytes must be in place before LoadRequests and after the
        // clean-up, which would delete them.
        ASSERT_TRUE(Platform::AtomicFile::Replace(path, c.bytes).ok);
        log.clear();
        const size_t sentBefore = http.sent().size();
        bool loaded = false;
        server().LoadRequests([&] { loaded = true; });
        // Runs once per request expected to be sent. For the first case it does not run at all,
        // and the two frames after it show that nothing goes out.
        for (size_t i = 0; i < c.sent.size(); ++i) {
            Frames(1);
            AnswerLast(FakeHttp::Ok("true"));
        }
        Frames(2);
        EXPECT_TRUE(loaded);
        std::vector<std::string> sent;
        for (size_t i = sentBefore; i < http.sent().size(); ++i) {
            sent.push_back(SentId(i));
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_TRUE(KeptDamagedFiles(dataDir) == std::vector<std::vector<std::uint8_t>>{c.bytes})
            << "the damaged file is kept as it was";
        EXPECT_TRUE(
            Logged("<color=#FF0000>[NewInternetManager] :: LoadRequests :: damaged "
                   "request file"));
        EXPECT_TRUE(Logged("recovered " + std::to_string(c.sent.size()) + " of "));
    }
}

TEST_F(RequestQueueTest, PostingOfflineDropsTheRequestAndKeepsTheChangeMarks) {
    GameCore::playerInfo().Storage =
        std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), [](int) { return 1; });
    GameCore::playerInfo().SaveToJSON(true);  // clears the marks of a new document
    // This is the only change since the marks were cleared, so it is what the update has to carry.
    GameCore::playerInfo().Storage->diamonds.SetValue(42);
    Platform::Network::SetReachability(Platform::NetworkReachability::NotReachable);
    bool called = false;
    server().PostRequest(
        RequestType::Update, "u1", Options{true, std::nullopt, false, std::nullopt},
        [&](const std::string&) { called = true; }, false);
    Frames(2);
    EXPECT_TRUE(http.sent().empty());
    // A request posted offline is not stored for later. The change survives only through its mark
    // in the storage.
    EXPECT_EQ(FileIds(), std::nullopt);
    EXPECT_EQ(server().ErrorCode(), InternetErrorCode::InternetIsNotConnected);

    Platform::Network::SetReachability(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    server().PostRequest(
        RequestType::Update, "u1", Options{true, std::nullopt, false, std::nullopt},
        [&](const std::string&) { called = true; }, false);
    Frames(1);
    ASSERT_EQ(http.sent().size(), 1u);
    // The second post finds diamonds still marked as changed. Had the dropped post cleared the
    // mark, the value would be missing from this body.
    EXPECT_NE(http.sent()[0].request.body.find("\"diamonds\":42"), std::string::npos)
        << http.sent()[0].request.body;
    EXPECT_EQ(http.sent()[0].request.url, std::string(kBase) + "/update");
    EXPECT_FALSE(called);
}

TEST_F(RequestQueueTest, WithoutABackendAddressNothingIsQueuedAndTheServerIsReportedDown) {
    GameCore::config()._serverUrl.clear();
    // The map is built again so that the emptied address takes effect. The resulting error differs
    // from the offline one, as the network itself is up.
    server().InitServerRequestMap();
    PostRead("a");
    Frames(2);
    EXPECT_TRUE(http.sent().empty());
    EXPECT_TRUE(server().queueOfRequests.empty());
    EXPECT_EQ(server().ErrorCode(), InternetErrorCode::ServerIsNotResponding);
}

TEST_F(RequestQueueTest, TheErrorScreenPausesTheQueueAndDismissingItResumes) {
    InternetErrorScene::Register(engine->scenes());
    Observer::ErrorObserver observer;
    server().Attach(&observer);
    PostRead("a");
    Frames(1);
    ASSERT_EQ(http.sent().size(), 1u);

    // Setting the code notifies the attached observer, which brings up the error scene. The fake
    // has not answered a, so it is still in flight when the queue is stopped.
    server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
    Frames(1);
    ASSERT_NE(engine->scenes().GetSceneByName("InternetError"), nullptr);
    EXPECT_TRUE(http.sent()[0].transfer->aborted()) << "the stopped run leaves nothing in flight";
    PostRead("b");
    Frames(2);
    EXPECT_EQ(http.sent().size(), 1u) << "nothing is sent while the error screen is up";
    // Pausing stops only the sending. A request posted meanwhile joins the queue behind a and is
    // stored with it.
    EXPECT_EQ(FileIds(), (std::vector<std::string>{"a", "b"}));

    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    Frames(1);
    EXPECT_EQ(engine->scenes().GetSceneByName("InternetError"), nullptr);
    EXPECT_FALSE(observer._isLoaded);
    // The aborted a was never answered, so it stays at the head and is sent again in full before b
    // may go.
    ASSERT_EQ(SentIds(), (std::vector<std::string>{"a", "a"}));
    AnswerLast(FakeHttp::Ok("true"));
    Frames(1);
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"a", "a", "b"}));
    // The observer is a local that is destroyed at the end of the test, before the fixture's
    // manager, so it must be taken off the list first.
    server().Detach(&observer);
}

TEST_F(RequestQueueTest, ServerTimeIsFetchedOutsideTheQueue) {
    std::vector<std::optional<std::string>> times;
    PostRead("a");  // held: the time request does not wait for it
    server().GetServerTime([&](std::optional<std::string> time) { times.push_back(time); });
    // Both have gone out without a frame. Index 0 is the queued read, 1 the time request and 2 the
    // manifest request made below.
    ASSERT_EQ(http.sent().size(), 2u);
    EXPECT_EQ(http.sent()[1].request.url, std::string(kBase) + "/servertime");
    EXPECT_EQ(http.sent()[1].request.method, Platform::HttpMethod::Get);
    http.Answer(1, FakeHttp::Ok("2026-01-01T00:00:00Z"));

    server().BundlesManifestRequest(
        "http://cdn.test/x.manifest",
        [&](std::optional<std::string> text) { times.push_back(text); });
    // A failed direct request is not repeated: its callback gets no value and an error is logged.
    http.Answer(2, FakeHttp::Error(HttpResult::ConnectionError));
    Frames(1);
    EXPECT_EQ(times,
              (std::vector<std::optional<std::string>>{"2026-01-01T00:00:00Z", std::nullopt}));
    EXPECT_TRUE(Logged(
        "<color=#FF0000>NewInternetManager :: Error request [Cannot connect to destination host]"
        "</color>"));
    EXPECT_EQ(FileIds(), std::vector<std::string>{"a"}) << "direct requests are never stored";
}

TEST_F(RequestQueueTest, GoingToTheBackgroundOrQuittingWritesThePendingRequestsAtOnce) {
    PostRead("a");
    const std::string path = GameCore::localSaveManager().PathOf(SaveFileType::Requests);
    struct Case {
        std::function<void()> send;
        std::string line;
    };
    const Case cases[] = {
        {[&] { engine->SendApplicationPause(true); },
         "[NewInternetManager] :: OnApplicationPause :: Saving pending requests"},
        {[&] { engine->SendApplicationQuit(); },
         "[NewInternetManager] :: OnApplicationQuit :: Saving pending requests"},
    };
    for (const Case& c : cases) {
        // The file is removed before each event, so finding it afterwards proves that this event
        // wrote it and not an earlier one.
        std::filesystem::remove(path);
        c.send();
        EXPECT_TRUE(Logged(c.line));
        // No flush here: the save itself waits for the disk.
        EXPECT_TRUE(std::filesystem::exists(path)) << c.line;
    }
}

TEST_F(RequestQueueTest, TheEpisodeNetworkCheckReportsTheFirstLossOnceEveryFiveSeconds) {
    Engine::GameObject& episode = engine->CreateObject("Episode");
    struct EpisodeScreen : Engine::Component {};
    // The manager supplies the routine but this component runs it, so the check is tied to the
    // episode's object.
    auto& owner = episode.AddComponent<EpisodeScreen>();
    int notices = 0;
    struct Counter : Observer::IObserver {
        int* count;
        explicit Counter(int* c) : count(c) {}
        // Counts notifications and ignores what is passed, so the retry callback is never called.
        void Update(Observer::ISubject&, const std::function<void()>&) override { ++*count; }
    } counter(&notices);
    server().Attach(&counter);
    Engine::RoutineHandle check = owner.StartCoroutine(server().StartCheckingInternet());
    Platform::Network::SetReachability(Platform::NetworkReachability::NotReachable);
    // 4.9 s is 294 frames, still short of the 300 that make 5 s. The next 12 frames pass that
    // mark.
    RunFor(4.9);
    EXPECT_EQ(notices, 0) << "checked every 5 s";
    RunFor(0.2);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(server().ErrorCode(), InternetErrorCode::InternetIsNotConnected);
    // The routine ends with the first loss it reports. That is why ten more seconds offline bring
    // no second notice.
    EXPECT_FALSE(check.IsRunning());
    RunFor(10);
    EXPECT_EQ(notices, 1);
    server().Detach(&counter);
}

}  // namespace
