// Remote settings over a scripted HTTP service and a temporary data directory: the three origins,
// the once-only start-up steps, endpoints, and the values that need converting.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/InternetErrorCode.h"
#include "backend/NewInternetManager.h"
#include "backend/SeasonConfig.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/services/FakeHttp.h"

namespace {

using Origin = Platform::RemoteConfig::ConfigOrigin;

// Records the request queue's notifications (the connection error screen's trigger).
class QueueWatcher : public Observer::IObserver {
public:
    // The code is read at the moment of the notification, so codes holds one entry for each
    // notification, in order.
    void Update(Observer::ISubject&, const std::function<void()>&) override {
        codes.push_back(GameCore::server().ErrorCode());
    }
    std::vector<InternetErrorCode> codes;
};

// A complete answer that tests copy and then alter. The crc is a text whose value, 3735928559, is
// above the signed 32-bit maximum of 2147483647 but fits an unsigned number, and "Sorry" is a JSON
// object packed into a text.
nlohmann::json GoodAnswer() {
    return {
        {"serverUrl", "http://backend.test:8080"},
        {"BundlesUrl", "http://backend.test:8080/bundles/"},
        {"PostersUrl", "http://backend.test:8080/posters/"},
        {"episodes_count", 12},
        {"episodes_s2_count", 8},
        {"episodes_s3_count", 0},
        {"episodes_s4_count", 3},
        {"crc", "3735928559"},
        {"ContactUsUrl", "mailto:help@example.test"},
        {"Announcing a new day", "Three new episodes every day"},
        {"season1Status", "Released"},
        {"Sorry", "{\"id\":\"s1\",\"gems\":5}"},
    };
}

// The fake holds each request until the test answers it, and the answer travels through the
// engine's posted work. A test can thus act between the start of a fetch and its answer, and sees
// the result after running frames.
class ConfigurationManagerTest : public CoreFixture {
protected:
    ConfigurationManagerTest() {
        config = &GameCore::config();
        Install();
        GameCore::server().Attach(&watcher);
    }
    ~ConfigurationManagerTest() override {
        // The watcher is a member and must be detached before it is destroyed. Peek can give null,
        // in which case there is nothing to detach from.
        if (auto* server = NewInternetManager::Peek()) {
            server->Detach(&watcher);
        }
    }

    // A fresh service over a fresh fake, as a new process would have, on the same data folder.
    void Install() {
        // The lambda captures the fixture, not the engine, so work goes to whichever engine is
        // current when it is posted; one test replaces the engine halfway.
        http = std::make_shared<Platform::FakeHttp>(
            [this](std::function<void()> work) { engine->Post(std::move(work)); });
        config->SetRemoteConfig(std::make_unique<Platform::RemoteConfig>(
            http, "http://config.test", dataDir / "remote_config.json"));
    }

    // Starts the fetch with one start-up step registered, answers it and lets it complete.
    void FetchAnswering(const Platform::HttpResponse& answer, int* stepRuns = nullptr) {
        // The step is registered after the fetch has started but before it is answered. That order
        // works because the fake holds the request, so no answer can overtake the registration.
        config->InitConfigManager("user-1");
        config->_action.push_back([stepRuns] {
            if (stepRuns != nullptr) {
                ++*stepRuns;
            }
        });
        // A failed ASSERT leaves this helper only, and the calling test carries on. Its use here
        // is to keep back() from being called on an empty list.
        ASSERT_FALSE(http->held().empty()) << "the fetch was not sent";
        http->Answer(http->held().back(), answer);
        // The answer is delivered as posted work, so the manager has not handled it until frames
        // have run.
        engine->RunFrames(2);
    }

    static Platform::HttpResponse Json(const nlohmann::json& body) {
        return Platform::FakeHttp::Ok(body.dump());
    }
    static Platform::HttpResponse Refused() {
        return Platform::FakeHttp::Error(Platform::HttpResult::ConnectionError);
    }

    ConfigurationManager* config = nullptr;
    std::shared_ptr<Platform::FakeHttp> http;
    QueueWatcher watcher;
};

TEST_F(ConfigurationManagerTest, RemoteAnswerFillsTheFieldsRebuildsTheRequestMapAndIsKept) {
    int stepRuns = 0;
    FetchAnswering(Json(GoodAnswer()), &stepRuns);

    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Remote);
    EXPECT_EQ(http->sent()[0].request.url, "http://config.test/config?user=user-1");
    EXPECT_EQ(config->_serverUrl, "http://backend.test:8080");
    EXPECT_EQ(config->BundlesUrl, "http://backend.test:8080/bundles/");
    EXPECT_EQ(config->episodes_count, 12);
    EXPECT_EQ(config->episodes_s2_count, 8);
    EXPECT_EQ(config->episodes_s4_count, 3);
    EXPECT_EQ(config->crc, 3735928559u);
    EXPECT_EQ(config->contactus_url, "mailto:help@example.test");
    EXPECT_EQ(config->Season_1_status, "Released");
    EXPECT_EQ(config->RemoteJson("Sorry"), "{\"id\":\"s1\",\"gems\":5}");
    EXPECT_TRUE(config->RemoteSettingsApplied());

    // The entry contains the fetched address, so the map was built after the settings had been
    // applied, not before.
    EXPECT_EQ(GameCore::server().serverRequestTypeMap.at(RequestType::Read),
              "http://backend.test:8080/read");
    EXPECT_EQ(stepRuns, 1);
    EXPECT_TRUE(watcher.codes.empty());
    EXPECT_TRUE(std::filesystem::exists(dataDir / "remote_config.json"));
    EXPECT_TRUE(Logged("[ConfigurationManager] :: serverUrl = 'http://backend.test:8080'"));
    EXPECT_TRUE(Logged("[ConfigurationManager] :: UserID is user-1"));
}

TEST_F(ConfigurationManagerTest, StorageDocumentsReadTheFetchedEpisodeCountsPerSeason) {
    FetchAnswering(Json(GoodAnswer()));
    // The document has no data of its own, so the counts below must come from the fetched
    // settings. It is loaded after the fetch for that reason.
    ASSERT_TRUE(PlayerInfo::Get().LoadFromJSON(R"({"data":{}})").Ok());
    const NewStorage& storage = *PlayerInfo::Get().Storage;
    EXPECT_EQ(storage.GetSeasonEpisodesCount(1), 12);
    EXPECT_EQ(storage.GetSeasonEpisodesCount(2), 8);
    EXPECT_EQ(storage.GetSeasonEpisodesCount(3), 0);
    EXPECT_EQ(storage.GetSeasonEpisodesCount(4), 3);
}

TEST_F(ConfigurationManagerTest, FailedFetchAfterAGoodOneIsCachedAndChangesNothing) {
    FetchAnswering(Json(GoodAnswer()));
    config->episodes_count = 99;  // marks what a re-read would overwrite
    // Emptied so that a rebuild would show up as new entries.
    GameCore::server().serverRequestTypeMap.clear();

    int stepRuns = 0;
    // This failure comes within the same run, where _serverUrl is still set from the first fetch,
    // so the start-up step goes ahead. In a new run the same failure leaves no address, and the
    // step does not run.
    FetchAnswering(Refused(), &stepRuns);

    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Cached);
    EXPECT_EQ(config->episodes_count, 99);
    EXPECT_TRUE(GameCore::server().serverRequestTypeMap.empty()) << "the map is not rebuilt";
    EXPECT_EQ(config->RemoteJson("Sorry"), "{\"id\":\"s1\",\"gems\":5}") << "cached values read";
    EXPECT_EQ(stepRuns, 1) << "the settings of this run are still in place";
    EXPECT_TRUE(watcher.codes.empty());
    EXPECT_TRUE(Logged("using cached values from a previous session"));
}

TEST_F(ConfigurationManagerTest, NextRunWithAFailedFetchOffersTheStoredAnswerButStopsStartUp) {
    FetchAnswering(Json(GoodAnswer()));
    // The next run: a new manager state with the same data folder, and the server unreachable.
    engine.reset();
    // The old manager goes with the singletons, so config has to be fetched again, the watcher
    // attached to the new request manager and a new service installed. Just the data folder
    // carries over from the first run.
    SingletonRegistry::DropAll();
    engine = std::make_unique<Engine::Engine>();
    config = &GameCore::config();
    GameCore::server().Attach(&watcher);
    Install();

    int stepRuns = 0;
    FetchAnswering(Refused(), &stepRuns);

    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Cached);
    // The stored answer can be read through the service, yet the manager's own field stays empty;
    // the two must not be taken for the same thing.
    EXPECT_EQ(config->RemoteConfigService().GetString("serverUrl"), "http://backend.test:8080");
    EXPECT_EQ(config->_serverUrl, "") << "cached values are not applied";
    EXPECT_EQ(stepRuns, 0) << "without a backend address the account cannot load";
    EXPECT_EQ(watcher.codes, std::vector{InternetErrorCode::ServerIsNotResponding});
}

TEST_F(ConfigurationManagerTest, NothingStoredGivesDefaultsAndReportsTheServerNotResponding) {
    int stepRuns = 0;
    FetchAnswering(Refused(), &stepRuns);

    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Default);
    EXPECT_EQ(config->_serverUrl, "");
    EXPECT_EQ(config->episodes_count, 0);
    EXPECT_EQ(config->RemoteJson("Sorry"), "{}");
    EXPECT_EQ(stepRuns, 0);
    EXPECT_EQ(watcher.codes, std::vector{InternetErrorCode::ServerIsNotResponding});
    EXPECT_TRUE(Logged("No settings loaded this session; using default values."));
    // A failed fetch must not leave a file behind, or the next run would report Cached with
    // nothing useful in it.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "remote_config.json"));
}

TEST_F(ConfigurationManagerTest, AnswerThatIsNotAnObjectNeverReplacesTheStoredOne) {
    FetchAnswering(Json(GoodAnswer()));
    // The exact bytes are the baseline, so even a rewrite with different formatting would be
    // noticed.
    const auto stored = Platform::AtomicFile::ReadAll(dataDir / "remote_config.json");

    // All four arrive as successful HTTP answers, so it is the body alone that gets them refused:
    // no JSON, a list, a text, and nothing. The origin is Cached because the good answer came
    // first.
    for (const char* body : {"<html>busy</html>", "[1,2]", "\"text\"", ""}) {
        SCOPED_TRACE(body);
        FetchAnswering(Platform::FakeHttp::Ok(body));
        EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Cached);
        EXPECT_EQ(Platform::AtomicFile::ReadAll(dataDir / "remote_config.json"), stored);
    }
}

TEST_F(ConfigurationManagerTest, EachRegistrationRunsItsStepOnceEvenWithTheHandlerAddedTwice) {
    // The first start-up, then an error-screen retry: the handler is registered once per run.
    int first = 0;
    FetchAnswering(Json(GoodAnswer()), &first);
    int second = 0;
    FetchAnswering(Json(GoodAnswer()), &second);
    int third = 0;
    FetchAnswering(Json(GoodAnswer()), &third);

    // Separate counters show which step ran. If steps stayed registered after running, first would
    // end at 3 and second at 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(config->_action.empty());
}

TEST_F(ConfigurationManagerTest, StepRegisteringTheNextStepWaitsForTheNextFetch) {
    int later = 0;
    config->InitConfigManager("user-1");
    // The inner step is added while the outer one is running, so the manager must not be iterating
    // over _action itself at that point. The new step stays behind as the single entry and runs
    // with the second answer.
    config->_action.push_back([&] { config->_action.push_back([&] { ++later; }); });
    // The argument is the request's place in the order of sending: 0 is the first fetch, and 1
    // below is the second.
    http->Answer(0, Json(GoodAnswer()));
    engine->RunFrames(2);
    EXPECT_EQ(later, 0);
    ASSERT_EQ(config->_action.size(), 1u);

    config->InitConfigManager("user-1");
    http->Answer(1, Json(GoodAnswer()));
    engine->RunFrames(2);
    EXPECT_EQ(later, 1);
}

TEST_F(ConfigurationManagerTest, EndpointsAreTheServerUrlFollowedByTheOperation) {
    // Set directly, without a fetch, because the endpoints are put together from this field when
    // they are called. It has no closing slash, as each endpoint adds its own.
    config->_serverUrl = "http://b.test:1";
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {config->Create(), "http://b.test:1/create"},
        {config->Read(), "http://b.test:1/read"},
        {config->Update(), "http://b.test:1/update"},
        {config->Delete(), "http://b.test:1/delete"},
        {config->GetDate(), "http://b.test:1/servertime"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST_F(ConfigurationManagerTest, MissingOrMistypedKeysGiveEmptyTextsAndZeroCounts) {
    // The faults are confined to their own keys: the valid episodes_count of 12 must still be
    // applied. Unlike crc, a count given as the text "8" is not converted and becomes 0.
    nlohmann::json answer = GoodAnswer();
    answer.erase("Announcing a new day");
    answer["Announcing a new day season 2"] = 7;  // not a text
    answer["episodes_s2_count"] = "8";            // not a number
    answer["episodes_s3_count"] = 1.5;            // not an integer
    FetchAnswering(Json(answer));

    EXPECT_EQ(config->Announcing, "");
    EXPECT_EQ(config->AnnouncingSeason2, "");
    EXPECT_EQ(config->episodes_s2_count, 0);
    EXPECT_EQ(config->episodes_s3_count, 0);
    EXPECT_EQ(config->episodes_count, 12);
}

TEST_F(ConfigurationManagerTest, CrcIsTakenOnlyAsADecimalUnsigned32BitNumber) {
    // A refused value leaves the earlier 7 in place. 4294967295 is the largest 32-bit number and
    // is taken, whereas 4294967296 is refused instead of wrapping round to 0. Signs, spaces,
    // hexadecimal and trailing letters are refused as well, but a plain JSON integer such as 123
    // is accepted.
    const struct {
        nlohmann::json value;
        uint32_t expected;  // after a first answer with crc "7"
    } cases[] = {
        {"0", 0u},    {"4294967295", 4294967295u},
        {123, 123u},  {"4294967296", 7u},
        {"-1", 7u},   {"12x", 7u},
        {"", 7u},     {" 5", 7u},
        {"0x10", 7u}, {nullptr, 7u},
        {-3, 7u},     {1.5, 7u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        nlohmann::json answer = GoodAnswer();
        // Each round first puts 7 back, so a refused value cannot pass or fail because of what the
        // row before it left.
        answer["crc"] = "7";
        FetchAnswering(Json(answer));
        answer["crc"] = c.value;
        FetchAnswering(Json(answer));
        EXPECT_EQ(config->crc, c.expected);
    }
    EXPECT_TRUE(Logged("crc is not a decimal 32-bit number"));
}

TEST_F(ConfigurationManagerTest, UserIdCannotAddQueryParameters) {
    // Unescaped, the & would start a second parameter named b. The é becomes two escapes, %C3%A9,
    // because it is two bytes in UTF-8. No answer is needed, as the URL can be read once the
    // request is sent.
    config->InitConfigManager("a&b=c d/é");
    ASSERT_EQ(http->sent().size(), 1u);
    EXPECT_EQ(http->sent()[0].request.url, "http://config.test/config?user=a%26b%3Dc%20d%2F%C3%A9");
}

TEST_F(ConfigurationManagerTest, BuiltInTextsHaveBothErrorCodesAndANotificationThatIsNeverSent) {
    // The request is never answered, so these texts have to be in place as soon as the call
    // returns.
    config->InitConfigManager("user-1");

    for (int code : {0, 3}) {
        const ErrorText* text = config->FindErrorText(code);
        ASSERT_NE(text, nullptr) << code;
        EXPECT_FALSE(text->top.empty());
        EXPECT_FALSE(text->body.empty());
    }
    int numbered = 0;
    int never = 0;
    for (const auto& entry : config->NotifConfig()) {
        numbered += entry["days"].is_number() ? 1 : 0;
        // The marker is the text "null", not a JSON null, so it is compared as a string and
        // is_number() is false for it.
        never += entry["days"] == "null" ? 1 : 0;
    }
    EXPECT_GE(numbered, 2);
    EXPECT_EQ(never, 1);
}

TEST_F(ConfigurationManagerTest, SeasonLookupStartsAtOne) {
    ASSERT_NE(config->GetSeasonConfig(1), nullptr);
    EXPECT_EQ(config->GetSeasonConfig(1)->seasonNumber, 1);
    // Seasons are numbered from 1, so 0 must give null and not the first entry of the list.
    EXPECT_EQ(config->GetSeasonConfig(0), nullptr);
}

}  // namespace
