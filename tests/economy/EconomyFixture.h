// A world for the currency tests: a manual-clock engine, a loaded player document, an upload
// observer that holds each upload until the test answers it, and a device clock that follows the
// engine's time from a chosen start.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "backend/GameData.h"
#include "core/CoreFixture.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
#include "core/base/Observer.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"

// Records uploads; their callbacks run only when the test answers them.
class HeldUploads : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        pending.push_back(callback);
    }
    // Runs every held callback, oldest first.
    void AnswerAll() {
        std::vector<std::function<void()>> answered;
        answered.swap(pending);
        for (auto& callback : answered) {
            if (callback) {
                callback();
            }
        }
        answeredCount += static_cast<int>(answered.size());
    }
    std::vector<std::function<void()>> pending;
    int answeredCount = 0;
};

class EconomyFixture : public CoreFixture {
protected:
    EconomyFixture() {
        PlayerInfo& info = GameCore::playerInfo();
        info.SetSeasons(GameData::Builtin().StorageSeasons());
        EXPECT_TRUE(info.LoadFromJSON(R"({"data":{"id":"player"}})").Ok());
        info.SaveToJSON(true);  // every holder clean
        info.Attach(&uploads);
        SetStart(std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours(10));
        counted.emplace(
            [this](GameEvents::Items::CurrencyAdded e) { currencyEvents.push_back(e); });
        EventsManager::Get().Subscribe(counted->Handler());
    }
    ~EconomyFixture() override {
        GameCore::playerInfo().Detach(&uploads);
        TimeManager::SetClock({});
    }

    // The device clock reads `start` plus the engine time elapsed from now on.
    void SetStart(std::chrono::sys_time<std::chrono::milliseconds> start) {
        const double origin = engine->time();
        TimeManager::SetClock([this, start, origin] {
            const auto elapsed = std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(engine->time() - origin));
            return std::chrono::system_clock::time_point(start) + elapsed;
        });
    }

    static NewStorage& storage() { return *GameCore::playerInfo().Storage; }

    HeldUploads uploads;
    std::vector<GameEvents::Items::CurrencyAdded> currencyEvents;
    std::optional<EventListener<GameEvents::Items::CurrencyAdded>> counted;
};
