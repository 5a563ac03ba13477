// The heroine's figure redrawn from her season record.
#include "story/appearance/RestorePlayerView.h"

#include <algorithm>
#include <cctype>

#include "data/values/SeasonData.h"
#include "platform/engine/GameObject.h"
#include "story/appearance/AppearanceAtlas.h"

namespace Customisation {

namespace {

constexpr const char* kDefaultHair = "hair_0";
constexpr const char* kNeutralFace = "Basic";

std::string OrDefault(std::string value, const char* fallback) {
    return value.empty() ? std::string(fallback) : value;
}

// A screen may leave out a layer, so a null widget is skipped. A null sprite is still assigned,
// which clears whatever the layer showed before.
void Show(Engine::Image* layer, Engine::SpritePtr sprite) {
    if (layer != nullptr) {
        layer->sprite = std::move(sprite);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // -1 marks a character that is no hexadecimal digit; 'B' is lowered to 'b' and gives 11.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

std::optional<Engine::Color> RestorePlayerView::ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 1, so six digits give an opaque colour. "FF8000" fills the first three
    // channels with 1, 128/255 (about 0.5) and 0, and leaves the fourth alone.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string RestorePlayerView::ToHexRGBA(const Engine::Color& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (float channel : {color.r, color.g, color.b, color.a}) {
        // Clamping first keeps the value within 0..255 and so both digit indexes within 0..15.
        // Adding 0.5 makes the cast round: a channel of 0.5 becomes 127.5, then 128, written "80".
        const int value = static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
        hex.push_back(kDigits[value / 16]);
        hex.push_back(kDigits[value % 16]);
    }
    return hex;
}

::Model::Scenes::EpisodeModel& RestorePlayerView::EnsureModel() {
    if (!Model) {
        Model = std::make_unique<::Model::Scenes::EpisodeModel>();
    }
    return *Model;
}

// Reads Model without a check, so callers must have made it first, through Load or EnsureModel.
void RestorePlayerView::DrawBodyFaceHair(std::string_view emotion) {
    ::Model::Scenes::EpisodeModel& model = *Model;
    Show(PlayerBodyImage,
         AppearanceAtlas::Named(model.BodyAtlas(), AppearanceAtlas::RaceOrDefault(model.Race())));
    Show(PlayerFaceImage, model.HeroineFace(emotion));
    Show(PlayerHairImage,
         AppearanceAtlas::Named(model.HairAtlas(), OrDefault(model.Hair(), kDefaultHair)));
}

void RestorePlayerView::Load() {
    // Replacing the model also drops the sprite lists the old one kept, so they are built anew.
    Model = std::make_unique<::Model::Scenes::EpisodeModel>();
    DrawBodyFaceHair(kNeutralFace);
    if (PlayerHairImage != nullptr) {
        PlayerHairImage->color.a = 1.0f;
    }
    Show(PlayerDressImage, Model->GetCustomisationSprite(Model->Dress()));
    const std::string hairColor = Model->HairColor();
    // SetColorHair would turn an empty text into black, so a heroine with no stored colour skips
    // it and keeps the widget's own tint.
    if (!hairColor.empty()) {
        SetColorHair(hairColor);
    }
    UpdateTattoos();
}

void RestorePlayerView::UpdatePlayerAppearance(std::string_view emotion) {
    ::Model::Scenes::EpisodeModel& model = EnsureModel();
    // EnsureModel has to run before this, since the drawing dereferences Model and this method may
    // be called without Load.
    DrawBodyFaceHair(emotion.empty() ? std::string_view(kNeutralFace) : emotion);
    SetColorHair(model.HairColor());
    UpdateTattoos();
}

void RestorePlayerView::UpdateTattoos() {
    ::Model::Scenes::EpisodeModel& model = EnsureModel();
    SeasonData* season = model.Season();
    // No season is treated like a season without tattoos: every spot is emptied and its object
    // switched off, so nothing from an earlier drawing remains.
    if (season == nullptr || season->tattoos.Count() == 0) {
        for (Engine::Image* spot : PlayerTattooSpots) {
            if (spot != nullptr) {
                spot->sprite = nullptr;
                spot->gameObject().SetActive(false);
            }
        }
        return;
    }
    const SpriteList& atlas = model.TattooAtlas();
    // The smaller count keeps `i` valid for both the spots and the worn tattoos.
    const size_t drawn = std::min(PlayerTattooSpots.size(), season->tattoos.Count());
    for (size_t i = 0; i < drawn; ++i) {
        Engine::Image* spot = PlayerTattooSpots[i];
        const std::string worn = season->tattoos.At(i).value_or("");
        // Worn names carry no digits, so sprites are matched by containment: with "rose" worn and
        // "rose-1" then "rose-2" in the atlas, the spot ends up with "rose-2".
        for (const Engine::SpritePtr& sprite : atlas) {
            // The spot takes every match in turn, so the last one in atlas order stays.
            if (spot == nullptr || sprite->name.find(worn) == std::string::npos ||
                sprite->name.find("preview") != std::string::npos) {
                continue;
            }
            spot->sprite = sprite;
            spot->gameObject().SetActive(true);
        }
    }
}

void RestorePlayerView::SetColorHair(std::string_view hex) {
    if (PlayerHairImage == nullptr) {
        return;
    }
    Engine::Color color = ParseHexColor(hex).value_or(Engine::Color::Clear());
    // Set after parsing so that stored alpha never thins the hair: "80402010" tints exactly like
    // "804020".
    color.a = 1.0f;
    PlayerHairImage->color = color;
}

}  // namespace Customisation
