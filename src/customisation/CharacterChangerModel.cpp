// The character changer's model.
#include "customisation/CharacterChangerModel.h"

#include "core/base/GameCore.h"
#include "core/player/CharacterChangerState.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace Customisation {

// Answers from three places: the player's state names the screen below, the tattoo atlas gives the
// catalogue and the global storage holds the gems. Nothing is cached here, so a balance read after
// spending comes from storage again. Without a matching state or a storage the results are empty
// or zero, and spending does nothing.
std::string CharacterChangerModel::type() const {
    if (player == nullptr) {
        return {};
    }
    const auto* state =
        dynamic_cast<const ::Model::PlayerStates::CharacterChangerState*>(State().get());
    return state != nullptr ? state->prevState : std::string();
}

std::vector<Tattoo> CharacterChangerModel::GetGeneratedTattooList() {
    std::vector<Tattoo> list;
    for (const Engine::SpritePtr& sprite : TattooAtlas()) {
        if (std::optional<Tattoo> tattoo = Tattoo::FromSprite(sprite)) {
            list.push_back(std::move(*tattoo));
        }
    }
    return list;
}

int CharacterChangerModel::Gems() const {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    return storage != nullptr ? storage->diamonds.Value() : 0;
}

void CharacterChangerModel::SpendGems(int gems) const {
    if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
        // Spending 30 adds -30. The balance is not compared here, so callers check Gems()
        // beforehand.
        storage->AddCurrency(-gems, Currency::Gems, 0.0f);
    }
}

}  // namespace Customisation
