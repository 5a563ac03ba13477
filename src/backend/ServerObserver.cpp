#include "backend/ServerObserver.h"

#include <optional>
#include <string>

#include "backend/NewInternetManager.h"
#include "backend/Options.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SetupTimerToken.h"
#include "data/TimeManager.h"

namespace {

// Replaces the local document with the answer's. The server time of the account load is not
// part of the document, so it is carried over. A document that does not read leaves the local
// one as it was (logged).
void TakeDocument(const std::string& answer) {
    PlayerInfo& info = GameCore::playerInfo();
    const std::optional<DateTime> serverTime =
        info.Storage ? info.Storage->ServerTime : std::nullopt;
    if (info.LoadFromJSON(answer).Ok() && info.Storage) {
        info.Storage->ServerTime = serverTime;
    }
}

}  // namespace

namespace Observer {

bool ServerObserver::BoolResponseFor(const NewStorage& storage, std::chrono::sys_seconds now) {
    if (HoldsSetupTimerToken(storage.gem_per_ad_respawn_new.Value()) ||
        HoldsSetupTimerToken(storage.tickets_respawn.Value())) {
        return false;
    }
    if (now - storage.TicketsRespawnTime().ToSysSeconds() >= kTicketsRefillDue &&
        storage.tickets.Value() < 2) {
        return false;
    }
    if (now - storage.GemPerVideoRespawnNew().ToSysSeconds() >= kGemRefillDue &&
        storage.gem_per_video_new.Value() <= 0) {
        return false;
    }
    return true;
}

void ServerObserver::Update(ISubject&, const std::function<void()>& callback) {
    Dbg::Log("[ServerObserver] :: Trying to upload storage to server", Dbg::Yellow);
    PlayerInfo& info = GameCore::playerInfo();
    if (!info.Storage) {
        Dbg::Log("[ServerObserver] :: Storage does not exists", Dbg::Red);
        return;
    }
    const bool boolResponse = BoolResponseFor(
        *info.Storage, std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow()));
    const std::optional<std::string> id = info.Storage->id.Value();
    GameCore::server().PostRequest(
        RequestType::Update, id, Options{boolResponse, std::nullopt, false, std::nullopt},
        [boolResponse, callback](const std::string& answer) {
            if (!boolResponse && !answer.empty()) {
                TakeDocument(answer);
            }
            Dbg::Log("[ServerObserver] :: Storage uploaded to server", Dbg::Green);
            if (callback) {
                callback();
            }
        },
        false);
}

}  // namespace Observer
