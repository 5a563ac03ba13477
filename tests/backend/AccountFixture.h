// A scripted backend for the account tests: the request queue over a fake HTTP client whose
// answers come from `answer` (by endpoint and body), the upload observer attached to PlayerInfo,
// and a device clock the test sets.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/ServerObserver.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "platform/services/FakeHttp.h"

// Counts what the request queue reports to its observers (the connection error screen's cue).
class QueueReports : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>&) override { ++count; }
    int count = 0;
};

class AccountFixture : public CoreFixture {
public:
    static constexpr const char* kBase = "http://backend.test";
    static constexpr const char* kNow = "2024-05-01T10:00:00Z";

    // What the scripted backend answers to a request: by path ("/read", "/servertime") and body.
    using Answer = std::function<std::optional<Platform::HttpResponse>(const std::string& path,
                                                                       const std::string& body)>;

    static bool AsksBool(const std::string& body, bool value) {
        return body.find(std::string("\"boolResponse\":") + (value ? "true" : "false")) !=
               std::string::npos;
    }

protected:
    AccountFixture() {
        GameCore::config()._serverUrl = kBase;
        server().InitServerRequestMap();
        server().SetHttp(&http);
        server().Attach(&reports);
        GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
        GameCore::playerInfo().SetSeasons(GameData::Builtin().StorageSeasons());
        GameCore::playerInfo().Attach(&uploader);
        SetNow(std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours(10));
        http.SetHandler([this](const Platform::HttpRequest& request) {
            const std::string path = request.url.substr(std::string(kBase).size());
            return answer ? answer(path, request.body) : std::nullopt;
        });
    }
    ~AccountFixture() override {
        GameCore::playerInfo().Detach(&uploader);
        server().Detach(&reports);
        TimeManager::SetClock({});
        engine.reset();  // before the fake goes
    }

    static NewInternetManager& server() { return GameCore::server(); }
    static PlayerInfo& info() { return GameCore::playerInfo(); }

    static void SetNow(std::chrono::sys_seconds now) {
        TimeManager::SetClock([now] { return std::chrono::system_clock::time_point(now); });
    }

    // Frames of 1/60 s until the fake has nothing left to answer (at most `frames`).
    void Pump(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            server().FlushRequestFile();
            engine->Step(Engine::Engine::kDefaultFrameTime);
        }
    }

    // "path body" of every request sent, in order.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& item : http.sent()) {
            sent.push_back(item.request.url.substr(std::string(kBase).size()) + " " +
                           item.request.body);
        }
        return sent;
    }

    Platform::FakeHttp http{[this](std::function<void()> work) { engine->Post(std::move(work)); }};
    Observer::ServerObserver uploader;
    QueueReports reports;
    Answer answer;
};
