// The global screen's data.
#include "menus/GlobalScreenModel.h"

#include "core/base/GameCore.h"
#include "core/player/GlobalScreenState.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"

namespace Model::Scenes {

namespace {

// A borrowed pointer, null while there is no storage. Each caller below checks it and then falls
// back to a default or does nothing.
NewStorage* StorageOrNull() {
    return GameCore::playerInfo().Storage.get();
}

}  // namespace

// Looked up on each call and not cached, since the player's state can change under the model. The
// cast gives nullptr when the current state is not the hub.
PlayerStates::GlobalScreenState* GlobalScreenModel::Hub() const {
    return player != nullptr ? dynamic_cast<PlayerStates::GlobalScreenState*>(State().get())
                             : nullptr;
}

Engine::SpritePtr GlobalScreenModel::BackgroundImage() const {
    const PlayerStates::GlobalScreenState* hub = Hub();
    std::string name = hub != nullptr ? hub->Background : std::string();
    // The hub's own background wins; an empty one, or no hub, falls back to the season's. If that
    // is empty too, no sprite is asked for.
    if (name.empty()) {
        name = EpisodeModel::BackgroundImage();
    }
    return name.empty() ? nullptr : GetSprite(name, std::nullopt);
}

bool GlobalScreenModel::TutorialCheck() const {
    const NewStorage* storage = StorageOrNull();
    // Without storage the tutorial counts as not seen, so the view shows its panel.
    return storage != nullptr && storage->globalscreen_tutorial.Value();
}

void GlobalScreenModel::SetTutorialCheck(bool seen) {
    if (NewStorage* storage = StorageOrNull()) {
        storage->globalscreen_tutorial.SetValue(seen);
        Save();
    }
}

const std::optional<std::vector<Dialogue::Characters>>& GlobalScreenModel::Characters() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::optional<std::vector<Dialogue::Characters>> none;
    const PlayerStates::GlobalScreenState* hub = Hub();
    return hub != nullptr ? hub->_characters : none;
}

void GlobalScreenModel::SetCharacters(std::optional<std::vector<Dialogue::Characters>> characters) {
    if (PlayerStates::GlobalScreenState* hub = Hub()) {
        // This changes the very optional that Characters() hands out by reference, so a caller
        // must not go on reading its entries afterwards.
        hub->_characters = std::move(characters);
    }
}

std::vector<std::string> GlobalScreenModel::InactiveButtons() const {
    const NewStorage* storage = StorageOrNull();
    return storage != nullptr ? storage->InactiveButtonsGlobalScreen() : std::vector<std::string>{};
}

void GlobalScreenModel::AddInactiveButton(const std::string& name) {
    if (NewStorage* storage = StorageOrNull()) {
        // No Save here: PlayDialogue calls SetDialogueBuild right after, and the Save there
        // follows both changes.
        storage->AddInactiveButton(name);
    }
}

std::string GlobalScreenModel::CurrentEpisodeText() const {
    const SeasonData* season = Season();
    return season != nullptr ? season->current_episode.Value().value_or(std::string())
                             : std::string();
}

void GlobalScreenModel::SetDialogueBuild(const std::string& build) {
    SetCurrentBuild(build);
    Save();
}

}  // namespace Model::Scenes
