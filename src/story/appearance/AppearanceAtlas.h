// The heroine's sprites of a season's customisation bundle, grouped by plain substring tests on
// each asset's lower-case path: bodies ("body"), hair styles ("hair"), tattoos ("tattoo" without
// "preview"), tattoo previews ("tattoo" and "preview") and faces by race (the first race word the
// path holds, in the fixed race order). Every model that draws the heroine keeps one; each group
// is built on first use from one listing of the bundle and kept while it has sprites, so the
// carousels and dialogue lines that follow only search the kept lists.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/widgets/Sprite.h"

namespace Content {
class Bundle;
}

namespace Customisation {

using SpriteList = std::vector<Engine::SpritePtr>;
// Race key -> that race's face sprites, in race order; all seven keys, lists possibly empty.
using FaceLists = std::vector<std::pair<std::string, SpriteList>>;

struct RaceWord {
    const char* key;   // stored in the season record ("European")
    const char* word;  // marks the race's faces in an asset path ("european")
};

class AppearanceAtlas {
public:
    // `bundle` gives the season's customisation bundle, or nullptr while it is not loaded (the
    // groups are then empty and built again on the next request).
    explicit AppearanceAtlas(std::function<const Content::Bundle*()> bundle)
        : _bundle(std::move(bundle)) {}

    const FaceLists& FaceAtlas();
    const SpriteList& HairAtlas();
    const SpriteList& BodyAtlas();
    const SpriteList& TattooAtlas();
    const SpriteList& TattooPreviewAtlas();

    // The seven races in the order their words are tested and their faces are listed.
    static const std::array<RaceWord, 7>& Races();
    // Index into Races() of the first race word `lowerPath` contains, or none.
    static std::optional<size_t> RaceOfPath(std::string_view lowerPath);
    static bool IsBodyPath(std::string_view lowerPath);
    static bool IsHairPath(std::string_view lowerPath);
    static bool IsTattooPath(std::string_view lowerPath);
    static bool IsTattooPreviewPath(std::string_view lowerPath);

    // The tattoo a tattoo sprite stands for: its name without any digit or hyphen ("rose-15" is
    // "rose"). Stored lists hold these names, never sprite names.
    static std::string TattooNameOf(std::string_view spriteName);

    // The face named exactly `emotion` of `race` ("European" when empty); nullptr when there is
    // none.
    Engine::SpritePtr Face(std::string_view race, std::string_view emotion);

    // A stored race key, "European" for a heroine not yet created.
    static std::string RaceOrDefault(std::string race);
    // The face list of `race` in `faces`, or nullptr for an unknown key.
    static const SpriteList* FacesOf(const FaceLists& faces, std::string_view race);
    // The first sprite of `sprites` named exactly `name`, or nullptr.
    static Engine::SpritePtr Named(const SpriteList& sprites, std::string_view name);

private:
    // Fills `list` (when empty) with the decoded sprites of every path passing `test`.
    const SpriteList& Build(SpriteList& list, bool (*test)(std::string_view));

    std::function<const Content::Bundle*()> _bundle;
    FaceLists FaceList;
    bool _facesFromBundle = false;
    SpriteList HairList;
    SpriteList BodyList;
    SpriteList TattooList;
    SpriteList TattooPreviewList;
};

}  // namespace Customisation
