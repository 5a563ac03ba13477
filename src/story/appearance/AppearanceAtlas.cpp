// Groups of the customisation bundle's sprites, built once per screen.
#include "story/appearance/AppearanceAtlas.h"

#include <cctype>

#include "story/appearance/BundleSprites.h"

namespace Customisation {

namespace {

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

const std::array<RaceWord, 7>& AppearanceAtlas::Races() {
    // An entry's position is the index RaceOfPath returns and the slot FaceAtlas fills, so adding
    // a race means changing the array size here, in the header and in FaceAtlas together.
    static const std::array<RaceWord, 7> races = {{
        {"Asian", "asian"},
        {"European", "european"},
        {"Black", "black"},
        {"Indian", "indian"},
        {"Latin", "latin"},
        {"Afro", "afro"},
        {"Arabian", "arabian"},
    }};
    return races;
}

std::optional<size_t> AppearanceAtlas::RaceOfPath(std::string_view lowerPath) {
    const auto& races = Races();
    // Table order settles a path that holds several race words: one with both "afro" and "black"
    // gives 2 (Black), since index 5 is never reached.
    for (size_t i = 0; i < races.size(); ++i) {
        if (Has(lowerPath, races[i].word)) {
            return i;
        }
    }
    return std::nullopt;
}

bool AppearanceAtlas::IsBodyPath(std::string_view lowerPath) {
    return Has(lowerPath, "body");
}
bool AppearanceAtlas::IsHairPath(std::string_view lowerPath) {
    return Has(lowerPath, "hair");
}
std::string AppearanceAtlas::TattooNameOf(std::string_view spriteName) {
    std::string name;
    for (char c : spriteName) {
        // The cast matters because std::isdigit is undefined for negative char values. Only digits
        // and hyphens are dropped, so "rose_2" becomes "rose_", underscore kept.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0 && c != '-') {
            name.push_back(c);
        }
    }
    return name;
}

bool AppearanceAtlas::IsTattooPath(std::string_view lowerPath) {
    return Has(lowerPath, "tattoo") && !Has(lowerPath, "preview");
}
bool AppearanceAtlas::IsTattooPreviewPath(std::string_view lowerPath) {
    return Has(lowerPath, "tattoo") && Has(lowerPath, "preview");
}

// The result points into `faces`, so it is good only as long as that list is not rebuilt.
const SpriteList* AppearanceAtlas::FacesOf(const FaceLists& faces, std::string_view race) {
    for (const auto& [key, list] : faces) {
        if (key == race) {
            return &list;
        }
    }
    return nullptr;
}

std::string AppearanceAtlas::RaceOrDefault(std::string race) {
    // Only an empty key is replaced. An unknown one passes through unchanged, and FacesOf then
    // answers nullptr for it.
    return race.empty() ? std::string("European") : race;
}

Engine::SpritePtr AppearanceAtlas::Face(std::string_view race, std::string_view emotion) {
    const SpriteList* faces = FacesOf(FaceAtlas(), RaceOrDefault(std::string(race)));
    return faces != nullptr ? Named(*faces, emotion) : nullptr;
}

Engine::SpritePtr AppearanceAtlas::Named(const SpriteList& sprites, std::string_view name) {
    for (const Engine::SpritePtr& sprite : sprites) {
        if (sprite->name == name) {
            return sprite;
        }
    }
    return nullptr;
}

const SpriteList& AppearanceAtlas::Build(SpriteList& list, bool (*test)(std::string_view)) {
    // A non-empty list counts as built. A list that stayed empty, for want of a bundle or of
    // matching sprites, is filled again on the next call, into the same member the earlier
    // reference names.
    if (!list.empty()) {
        return list;
    }
    const Content::Bundle* bundle = _bundle ? _bundle() : nullptr;
    if (bundle == nullptr) {
        return list;
    }
    // Assets are listed by lower-case path, so the tests read the path as it is stored.
    for (const Content::BundleAsset& asset : bundle->Assets()) {
        if (!test(asset.path)) {
            continue;
        }
        // An asset that yields no sprite is left out, so the list never holds a null pointer and
        // Named can read each name unchecked.
        if (Engine::SpritePtr sprite = BundleSprites::FromAsset(asset)) {
            list.push_back(std::move(sprite));
        }
    }
    return list;
}

const SpriteList& AppearanceAtlas::HairAtlas() {
    return Build(HairList, IsHairPath);
}
const SpriteList& AppearanceAtlas::BodyAtlas() {
    return Build(BodyList, IsBodyPath);
}
const SpriteList& AppearanceAtlas::TattooAtlas() {
    return Build(TattooList, IsTattooPath);
}
const SpriteList& AppearanceAtlas::TattooPreviewAtlas() {
    return Build(TattooPreviewList, IsTattooPreviewPath);
}

const FaceLists& AppearanceAtlas::FaceAtlas() {
    // A flag is needed here, where Build tests for an empty list: FaceList gets its seven entries
    // even without a bundle, so its size says nothing about whether it was really built.
    if (_facesFromBundle) {
        return FaceList;
    }
    // A call made without a bundle leaves seven empty entries behind. Without this clear the
    // rebuilt ones would follow them, and FacesOf, taking the first match, would keep finding the
    // empty lists.
    FaceList.clear();
    std::array<SpriteList, 7> lists;
    // Lists made while the bundle is missing are handed out empty but made again next time.
    const Content::Bundle* bundle = _bundle ? _bundle() : nullptr;
    _facesFromBundle = bundle != nullptr;
    if (bundle != nullptr) {
        for (const Content::BundleAsset& asset : bundle->Assets()) {
            // The race word is the sole test, so a body or hair sprite whose path holds one lands
            // in this list too; lookups tell them apart by sprite name.
            const std::optional<size_t> race = RaceOfPath(asset.path);
            if (!race) {
                continue;
            }
            if (Engine::SpritePtr sprite = BundleSprites::FromAsset(asset)) {
                lists[*race].push_back(std::move(sprite));
            }
        }
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        FaceList.emplace_back(Races()[i].key, std::move(lists[i]));
    }
    return FaceList;
}

}  // namespace Customisation
