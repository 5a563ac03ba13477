// The dressing-up screen's data: the dresses the end node offers for one occasion, the screen's
// background, and what a confirmed dress changes in the current season's record (the dress worn,
// the dresses bought, the occasion's outfit, the gems, the dress's story flag). Built on the
// episode model for its season accessors, sprites and markers.
#pragma once

#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "story/player/EpisodeModel.h"

namespace Model::Scenes {

class DressingUpModel : public EpisodeModel {
public:
    // The room shown when the end node names no background.
    static constexpr const char* kDefaultBackground = "girls dressing room";

    // Takes the offered dresses, the occasion and the background from the current state when it
    // is a dressing-up state; otherwise (logged) the screen offers nothing.
    void ReadState();

    bool IsPremiumAnimStarted = false;
    std::vector<Dialogue::Clothes> Clothes;
    // The occasion's outfit type; empty for none.
    std::string Outfit;
    std::string BackgroundName;

    // The state's background, else the dressing room; nullptr when neither bundle is loaded.
    Engine::SpritePtr Background() const;
    int Gems() const;
    // In the season's dressPurchases.
    bool IsDressBought(const std::string& dress) const;

    // What a confirmed dress writes, in the order the screen calls them.
    void SetDress(const std::string& dress);
    // Spends `cost` gems at once (no counter delay); nothing for 0.
    void SpendGems(int cost);
    // Appends to dressPurchases unless there; saves when it appends.
    void AddDressPurchase(const std::string& dress);
    // Makes the occasion the current outfit type (when there is one) and stores `dress` under
    // the current outfit type ("Casual" when none).
    void StoreOutfit(const std::string& dress);
    // Sets the story flag `marker` and stores the season's markers for the current episode, which
    // saves. Logs and does nothing when the season's markers cannot be read.
    void SetMarker(const std::string& marker);
};

}  // namespace Model::Scenes
