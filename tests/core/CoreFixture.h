// A fresh world per test: a manual-clock engine, an empty data directory, no preferences, no
// scheduled notifications, the sandbox store and ads made afresh, and no plain singletons left over
// from an earlier test in the same process. Log lines are captured in `log`.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/SingletonRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/services/Ads.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Locale.h"
#include "platform/services/LogSink.h"
#include "platform/services/Network.h"
#include "platform/services/Preferences.h"
#include "platform/services/Store.h"
#include "support/TestTempFolder.h"

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() {
        Platform::DataDirectory::SetRoot(dataDir);
        Platform::Preferences::ResetShared();
        Platform::LocalNotifications::ResetShared();
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
        engine = std::make_unique<Engine::Engine>();
    }

    ~CoreFixture() override {
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::Store::SetShared(nullptr);
        Platform::AdsService::SetShared(nullptr);
        Platform::Preferences::ResetShared();
        Platform::LocalNotifications::ResetShared();
        Platform::DataDirectory::SetRoot({});
        Platform::Locale::SetDecimalSeparator(std::nullopt);
        Platform::Network::SetReachability(
            Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Platform::Network::SetFreeDiskSpaceMb(std::nullopt);
        Platform::LogSink::SetWriter({});
    }

    bool Logged(std::string_view text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    // Removed with everything the game wrote into it once the test is over.
    TestTempFolder dataFolder{"encore-core"};
    std::filesystem::path dataDir = dataFolder.path();
    std::vector<std::string> log;
    std::unique_ptr<Engine::Engine> engine;
};
