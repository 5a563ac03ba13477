// Shared set-up of the player data tests: a clean PlayerInfo on the four seasons the game ships
// with known episode counts, log lines captured, and an observer that records notifications.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/Observer.h"
#include "data/PlayerInfo.h"
#include "platform/services/LogSink.h"

class RecordingObserver : public Observer::IObserver {
public:
    void Update(Observer::ISubject& subject, const std::function<void()>& callback) override {
        ++updates;
        lastSubject = &subject;
        if (callback) {
            callback();
        }
    }

    int updates = 0;
    Observer::ISubject* lastSubject = nullptr;
};

// The seasons of the game's built-in configuration asset, as the storage holds them.
inline SeasonList FourSeasons() {
    return {{1, "s1"}, {2, "s2"}, {3, "s3"}, {4, "s4"}};
}

class PlayerInfoFixture : public ::testing::Test {
protected:
    // Episodes per season in these tests: s1 10, s2 20, s3 30, s4 40.
    static constexpr int kEpisodesPerSeasonStep = 10;

    void SetUp() override {
        Platform::LogSink::SetWriter(
            [this](std::string_view line) { logLines.emplace_back(line); });
        info().Clear();
        info().SetSeasons(FourSeasons());
        info().SetEpisodesCountSource(
            [](int seasonNumber) { return seasonNumber * kEpisodesPerSeasonStep; });
    }

    void TearDown() override {
        info().Clear();
        info().SetEpisodesCountSource({});
        Platform::LogSink::SetWriter({});
    }

    static PlayerInfo& info() { return PlayerInfo::Get(); }

    // Loads {"data": document}; the test fails when the load does.
    NewStorage& Load(const std::string& document) {
        DataResult result = info().LoadFromJSON("{\"data\":" + document + "}");
        EXPECT_TRUE(result.Ok()) << result.Error();
        return *info().Storage;
    }

    // A fresh storage as the loader makes it from an empty document, then saved once so that
    // every holder is clean.
    NewStorage& LoadCleanDefault() {
        NewStorage& storage = Load("{}");
        info().SaveToJSON(true);
        return storage;
    }

    static std::string ReadFixture(const std::string& name) {
        std::ifstream file(std::string(ENCORE_TEST_FIXTURES) + "/data/" + name);
        EXPECT_TRUE(file.good()) << "missing fixture " << name;
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool Logged(std::string_view text) const {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> logLines;
};
