// The data side of the episode player: the current build and the season's markers, named access
// to the reading position and the heroine's look in the current season's record, art and sound
// by name from the loaded bundles, premium purchases, and the screen's play settings and
// transient flags. A new model is made each time the screen opens; other screens that draw the
// heroine make their own.
//
// Setters write the tracked value in the season record; only CurrentEpisodeInt also saves (the
// others reach the backend with the next save point). Without a loaded storage document, reads
// give empty values and writes do nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/player/SceneModel.h"
#include "data/values/DataResult.h"
#include "platform/engine/widgets/AudioClip.h"
#include "platform/engine/widgets/Sprite.h"
#include "story/appearance/AppearanceAtlas.h"
#include "story/graph/Markers.h"

class NewStorage;
class ProductLogManager;
class SeasonData;
struct SeasonConfig;
namespace Content {
class Bundle;
}
namespace Dialogue {
class DialogueGraph;
}

namespace Model::Scenes {

enum class AutoPlaySpeedMode { ZeroMode = 0, FirstMode = 1, SecondMode = 2 };

class EpisodeModel : public SceneModel {
public:
    // Takes the player of the persistent game manager and its product log, when they exist.
    EpisodeModel();
    // Out of line, where the build's type is complete.
    ~EpisodeModel() override;

    ProductLogManager* _productLog = nullptr;

    bool AutoPlay = false;
    bool IsItemFrameActive = false;
    bool IsIlluStrationShowed = false;
    bool IsCurrentNodeDialogue = false;
    bool IsBackstepButtonActive = false;
    // Characters per second of autoplay reading time; 0 until an autoplay speed is chosen.
    int32_t AutoplayWaitingTime = 0;
    std::unique_ptr<Dialogue::DialogueGraph> Build;
    std::unique_ptr<Dialogue::Markers> MarkersObj;
    std::string CurrentEmotion;
    // Seconds per character of the typewriter; 0 until an autoplay speed is chosen.
    float PrintSpeed = 0.0f;
    AutoPlaySpeedMode autoplayMode = AutoPlaySpeedMode::ZeroMode;

    // The reading position and the season record.
    int CurrentSeason() const;
    void SetCurrentSeason(int seasonNumber);
    // "episode " followed by CurrentEpisodeInt().
    std::string CurrentEpisode() const;
    // 1 when current_episode is empty or unreadable.
    int CurrentEpisodeInt() const;
    // Writes "episode N" and saves.
    void SetCurrentEpisodeInt(int episodeNumber);
    // An empty build is the start of the episode: it is written as "Start" first.
    std::string CurrentBuild();
    void SetCurrentBuild(std::string build);
    // None when empty.
    std::optional<std::string> CurrentNode() const;
    void SetCurrentNode(std::optional<std::string> nodeId);
    std::string PlayerName() const;
    std::string BackgroundImage() const;
    void SetBackgroundImage(std::string image);
    std::string BackgroundDirection() const;
    void SetBackgroundDirection(std::string trigger);
    std::string Music() const;
    void SetMusic(std::string clip);
    bool IsEpisodeStarted() const;
    void SetIsEpisodeStarted(bool started);
    bool IsCompletedSeason() const;
    void SetIsCompletedSeason(bool completed);
    std::string Race() const;
    std::string Hair() const;
    std::string HairColor() const;
    std::string CurrentOutfitType() const;
    void SetCurrentOutfitType(std::string outfitType);
    // The dress she wears now; never empty ("Casual" by default).
    std::string Dress() const;

    // Loads Build at the saved position of the current episode (or its start node) and the
    // season's markers, merging in the stored ones. Fails, leaving Build and MarkersObj null,
    // when a bundle or asset is not loaded under its name or does not read; the error says which.
    DataResult LoadBuild();

    // The image (audio clip) named `sprite` (or `name` when none) of the loaded bundle named
    // `name` in lower case; nullptr when either is missing.
    Engine::SpritePtr GetSprite(std::string_view name,
                                std::optional<std::string_view> sprite) const;
    Engine::AudioClipPtr GetAudio(std::string_view name,
                                  std::optional<std::string_view> audio) const;
    // A sprite of the season's customisation bundle (dresses, poses, add-ons by exact name).
    Engine::SpritePtr GetCustomisationSprite(std::string_view sprite) const;
    // An image a node of the build names (an item, an illustration): from the current episode's
    // bundle, which carries what its builds show, else from the bundle named like the image.
    Engine::SpritePtr GetStorySprite(std::string_view name) const;

    // Premium answers bought.
    bool PurchasesExists(std::string_view nodeId, int answerId) const;
    // Records the purchase and saves.
    void PurchasesAdd(std::string nodeId, int answerIndex);
    // Stores markers for the current episode and saves.
    void MarkersSet(Dialogue::FlagValues markersData, Dialogue::RelationshipValues rlshpData);
    // Records episode `number` of the current season as passed (saved with the next save point).
    void AddEpisodePassed(int number);

    // The heroine's sprites of the season's customisation bundle, built on first use.
    const Customisation::FaceLists& FaceAtlas() { return _atlas.FaceAtlas(); }
    const Customisation::SpriteList& HairAtlas() { return _atlas.HairAtlas(); }
    const Customisation::SpriteList& BodyAtlas() { return _atlas.BodyAtlas(); }
    const Customisation::SpriteList& TattooAtlas() { return _atlas.TattooAtlas(); }
    const Customisation::SpriteList& TattooPreviewAtlas() { return _atlas.TattooPreviewAtlas(); }
    // The heroine's face named `emotion`, of her race.
    Engine::SpritePtr HeroineFace(std::string_view emotion) { return _atlas.Face(Race(), emotion); }

    // The configuration of the current season, or nullptr.
    const SeasonConfig* CurrentSeasonConfig() const;
    // The current season's record, or nullptr without a document.
    SeasonData* Season() const;
    // The loaded bundle `name` (exactly), or nullptr.
    static const Content::Bundle* LoadedBundle(const std::string& name);
    // Uploads the document.
    static void Save();

private:
    static NewStorage* Storage();
    // Loads the season's characters and markers from `charactersBundle` into `characters` and
    // MarkersObj.
    DataResult LoadMarkers(const Content::Bundle& charactersBundle, const SeasonConfig& config);

    Customisation::AppearanceAtlas _atlas;
};

}  // namespace Model::Scenes
