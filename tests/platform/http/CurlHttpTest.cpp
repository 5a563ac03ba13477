// The real HTTP client against a local server: result kinds, bodies, headers, time-outs, and
// completions that arrive only on the main thread (inside an engine frame).
#include "platform/services/CurlHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"

namespace {

class CurlHttpTest : public ::testing::Test {
protected:
    // Handlers are registered before the listener thread starts, so no request can meet a
    // half-filled route table.
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hello", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\":\"no such thing\"}", "application/json");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins the received header and body with '|' so that one comparison covers both.
            res.set_content(req.get_header_value("Content-type") + "|" + req.body, "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Three times the 0.2 s time-out used below, so that request runs out of time before
            // its answer exists.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "application/octet-stream");
        });
        // Binding happens here, on the main thread, so the chosen port is known before a test
        // builds a URL. A free port lets several runs share one machine.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        listener = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        http.reset();  // closes the kept-alive connections, so the server stops at once
        server.stop();
        // Only returns once stop() has ended the listen loop. The thread must be joined before the
        // fixture goes, since destroying a joinable std::thread ends the process.
        listener.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Pumps frames until the transfer is done; the wall clock bounds the wait on the real server.
    void PumpUntilDone(const Platform::HttpTransferPtr& transfer) {
        // ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling
        // test carries on after a time-out.
        ASSERT_TRUE(engine.RunUntil([&] { return transfer->isDone(); }, 10.0));
    }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    // Declared before `http`, whose completions are posted to it, so that the engine is destroyed
    // after the client.
    Engine::Engine engine;
    std::unique_ptr<Platform::CurlHttp> http = std::make_unique<Platform::CurlHttp>(
        [this](std::function<void()> work) { engine.Post(std::move(work)); });
};

}  // namespace

TEST_F(CurlHttpTest, ResultKindsFollowTheTransportAndTheStatus) {
    struct Case {
        Platform::HttpRequest request;
        Platform::HttpResult result;
        long status;
    };
    // A status the server sent is kept even when the result is an error, as with 404. When no
    // answer arrives the status is 0: nothing is expected to listen on port 1, and the last
    // request allows 0.2 s for a 0.6 s answer.
    const Case cases[] = {
        {{Platform::HttpMethod::Get, Url("/hello")}, Platform::HttpResult::Success, 200},
        {{Platform::HttpMethod::Get, Url("/missing")}, Platform::HttpResult::ProtocolError, 404},
        {{Platform::HttpMethod::Get, "http://127.0.0.1:1/refused"},
         Platform::HttpResult::ConnectionError,
         0},
        {{Platform::HttpMethod::Get, Url("/slow"), "", {}, 0.2},
         Platform::HttpResult::ConnectionError,
         0},
    };
    for (const Case& c : cases) {
        // No callback is given; the outcome is read from the transfer itself, which holds the
        // response once it is done.
        auto transfer = http->Send(c.request, nullptr);
        PumpUntilDone(transfer);
        EXPECT_EQ(transfer->response().result, c.result) << c.request.url;
        EXPECT_EQ(transfer->response().status, c.status) << c.request.url;
        // An error text is required for every failure, the 404 included, although its transport
        // worked.
        if (c.result != Platform::HttpResult::Success) {
            EXPECT_FALSE(transfer->response().error.empty()) << c.request.url;
        }
    }
}

TEST_F(CurlHttpTest, CallbacksRunOnlyInsideAFrameOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    Platform::HttpResponse seen;
    auto transfer = http->Send({Platform::HttpMethod::Get, Url("/hello")},
                               [&](const Platform::HttpResponse& response) {
                                   EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                   seen = response;
                                   ++calls;
                               });
    // Gives the local server time to answer while no frame runs, so a callback called straight
    // from a worker thread would be noticed here.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(calls, 0) << "nothing runs before the next frame";
    PumpUntilDone(transfer);
    // Further frames would expose a completion that was queued twice.
    engine.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.body, "hello");
    // The server sent "X-Answer"; looking it up in lower case checks that header names ignore
    // case.
    EXPECT_EQ(seen.Header("x-answer").value_or(""), "42");
}

TEST_F(CurlHttpTest, PostsCarryTheirBodyAndHeaders) {
    // The fields are method, URL, body, headers and the time-out in seconds.
    Platform::HttpRequest request{Platform::HttpMethod::Post,
                                  Url("/echo"),
                                  "{\"id\":\"a\"}",
                                  {{"Content-type", "application/json"}},
                                  15};
    auto transfer = http->Send(request, nullptr);
    PumpUntilDone(transfer);
    EXPECT_EQ(transfer->response().body, "application/json|{\"id\":\"a\"}");
}

TEST_F(CurlHttpTest, HeadReportsTheLengthWithoutABodyAndDownloadsReachFullProgress) {
    // httplib answers HEAD through the matching Get handler and sends only the headers, so the
    // length can be 300000 while the body stays empty.
    auto head = http->Send({Platform::HttpMethod::Head, Url("/big")}, nullptr);
    PumpUntilDone(head);
    EXPECT_EQ(head->response().Header("Content-Length").value_or(""), "300000");
    EXPECT_TRUE(head->response().body.empty());

    // The same resource is fetched with GET to show that the full body arrives and that progress
    // ends at exactly 1, not just short of it.
    auto get = http->Send({Platform::HttpMethod::Get, Url("/big")}, nullptr);
    PumpUntilDone(get);
    EXPECT_EQ(get->response().body.size(), 300000u);
    EXPECT_FLOAT_EQ(get->downloadProgress(), 1.0f);
}

TEST_F(CurlHttpTest, AbortedTransfersNeverCallBack) {
    bool called = false;
    auto transfer = http->Send({Platform::HttpMethod::Get, Url("/slow")},
                               [&](const Platform::HttpResponse&) { called = true; });
    // Comes while the handler is still sleeping, so the transfer is cut off before an answer
    // exists.
    transfer->Abort();
    // Every step runs what was posted to the engine, so a completion for the aborted transfer
    // would surface during these rounds, which last at least 50 * 10 ms = 0.5 s. The 0.016 is only
    // the frame time reported to the engine; the sleep provides the real time.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.Step(0.016f);
    }
    EXPECT_FALSE(called);
}
