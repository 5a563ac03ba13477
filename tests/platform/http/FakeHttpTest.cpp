// The scripted HTTP service: held requests are answered when the test says, on the next frame.
#include "platform/services/FakeHttp.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

TEST(FakeHttp, HeldRequestsAreAnsweredOnTheFrameAfterTheTestAnswersThem) {
    Engine::Engine engine;
    // Answers go through the engine's queue, which is why even "/now" leaves `bodies` empty until
    // the first step.
    Platform::FakeHttp http([&](std::function<void()> work) { engine.Post(std::move(work)); });
    http.SetHandler(
        [](const Platform::HttpRequest& request) -> std::optional<Platform::HttpResponse> {
            if (request.url == "/now") {
                return Platform::FakeHttp::Ok("answered");
            }
            // No value means the request is held until Answer names its index in the order of
            // sending: "/held" was sent first, so it is 0.
            return std::nullopt;
        });
    std::vector<std::string> bodies;
    auto record = [&](const Platform::HttpResponse& r) { bodies.push_back(r.body); };
    http.Send({Platform::HttpMethod::Post, "/held"}, record);
    http.Send({Platform::HttpMethod::Get, "/now"}, record);
    EXPECT_TRUE(bodies.empty());
    engine.Step(0.016f);
    EXPECT_EQ(bodies, std::vector<std::string>{"answered"});
    // The later "/now" has overtaken it; a held request does not block the others.
    ASSERT_EQ(http.held(), std::vector<size_t>{0});

    EXPECT_TRUE(
        http.Answer(0, Platform::FakeHttp::Error(Platform::HttpResult::ProtocolError, 500)));
    EXPECT_FALSE(http.Answer(0, Platform::FakeHttp::Ok("twice"))) << "a request is answered once";
    engine.Step(0.016f);
    EXPECT_EQ(bodies.size(), 2u);
    // The first answer stands: the refused second one neither calls back nor replaces the result.
    EXPECT_EQ(http.sent()[0].transfer->response().result, Platform::HttpResult::ProtocolError);
}
