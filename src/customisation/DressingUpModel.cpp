// The dressing-up screen's data and its writes into the season record.
#include "customisation/DressingUpModel.h"

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/player/DressingUpState.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"

namespace Model::Scenes {

namespace {

// Reads what the dressing-up state offers and writes a confirmed dress into the player's storage
// and season record. ReadState has to run before the screen uses the clothes, outfit or
// background. The writes are separate calls, and the caller decides which to make and in what
// order. Storage is fetched afresh each time as a borrowed pointer, and when there is none, reads
// give 0 or false and writes do nothing.
NewStorage* StorageOrNull() {
    return GameCore::playerInfo().Storage.get();
}

}  // namespace

void DressingUpModel::ReadState() {
    // The player is tested first because State() needs one. The cast gives null for any other kind
    // of state, and the fields then keep their current values.
    auto* state =
        player != nullptr ? dynamic_cast<PlayerStates::DressingUpState*>(State().get()) : nullptr;
    if (state == nullptr) {
        Dbg::Log("[DressingUpModel] :: ReadState :: the player is not dressing up", Dbg::Red);
        return;
    }
    Clothes = state->_clothes;
    Outfit = state->Outfit;
    BackgroundName = state->Background;
}

Engine::SpritePtr DressingUpModel::Background() const {
    // The two branches yield a temporary string, whose life the const reference extends to the end
    // of the function.
    const std::string& name =
        BackgroundName.empty() ? std::string(kDefaultBackground) : BackgroundName;
    return GetSprite(name, std::nullopt);
}

int DressingUpModel::Gems() const {
    const NewStorage* storage = StorageOrNull();
    return storage != nullptr ? storage->diamonds.Value() : 0;
}

bool DressingUpModel::IsDressBought(const std::string& dress) const {
    const NewStorage* storage = StorageOrNull();
    // The "s0" key must match the one used in AddDressPurchase, or a bought dress would not be
    // recognised.
    return storage != nullptr && storage->CheckForDressPurchase(dress, "s0");
}

void DressingUpModel::SetDress(const std::string& dress) {
    if (SeasonData* season = Season()) {
        season->dress.SetValue(dress);
    }
}

void DressingUpModel::SpendGems(int cost) {
    NewStorage* storage = StorageOrNull();
    // The balance is not checked here, so the caller must compare with Gems first. A cost of 50 is
    // passed on as -50; the test for a positive cost stops a negative one from adding gems.
    if (storage != nullptr && cost > 0) {
        storage->AddCurrency(-cost, Currency::Gems, 0.0f);
    }
}

void DressingUpModel::AddDressPurchase(const std::string& dress) {
    if (NewStorage* storage = StorageOrNull()) {
        storage->AddDressPurchase(dress, "s0");
    }
}

void DressingUpModel::StoreOutfit(const std::string& dress) {
    NewStorage* storage = StorageOrNull();
    if (storage == nullptr) {
        return;
    }
    // The occasion is made current before the type is read below, so the dress is filed under it.
    // With an empty Outfit the type already current is used.
    if (!Outfit.empty()) {
        SetCurrentOutfitType(Outfit);
    }
    storage->AddOutfit(storage->GetCurrentOutfitType(), dress);
}

void DressingUpModel::SetMarker(const std::string& marker) {
    // The markers must be opened successfully before MarkersObj is used below.
    const DataResult loaded = OpenSeasonMarkers();
    if (!loaded) {
        Dbg::Log("[DressingUpModel] :: SetMarker :: the flag \"" + marker +
                     "\" is not stored: " + loaded.Error(),
                 Dbg::Red);
        return;
    }
    // The value comes first and the flag's name second; both are strings, so swapping them would
    // still compile.
    MarkersObj->Set("true", marker);
    MarkersObj->NewToJson(
        Season(),
        [this](Dialogue::FlagValues flags, Dialogue::RelationshipValues relationships) {
            MarkersSet(std::move(flags), std::move(relationships));
        },
        CurrentSeason());
}

}  // namespace Model::Scenes
