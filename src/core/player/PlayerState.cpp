/*
 * Helpers the screen states share for loading a scene, reaching the season record and uploading
 * the document. A step edits the record from CurrentSeason first and calls NotifyPlayerInfo
 * afterwards, so that the upload includes the edits.
 */
#include "core/player/PlayerState.h"

#include <string>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"

namespace Model::PlayerStates {

void PlayerState::LoadScene(Constants::System::Scene scene) {
    Engine::Current().scenes().LoadScene(static_cast<int>(scene));
}

SeasonData* PlayerState::CurrentSeason(const char* step) {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    // A missing document and a missing season both end as nullptr, so callers need one check.
    SeasonData* season = storage != nullptr ? storage->FindSeason("s0") : nullptr;
    if (season == nullptr) {
        Dbg::Log(std::string("[PlayerState] :: ") + step + " :: no storage document to write to",
                 Dbg::Red);
    }
    return season;
}

void PlayerState::NotifyPlayerInfo(std::function<void()> callback) {
    GameCore::playerInfo().Notify(std::move(callback));
}

}  // namespace Model::PlayerStates
