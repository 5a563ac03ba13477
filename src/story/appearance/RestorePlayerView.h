// Draws the heroine from the current season's record on the screens that show her figure (the
// episode player, the global screen, dressing up): body by race, the race's "Basic" face, the
// hair style tinted with her hair colour, the dress she wears and her tattoos, one per spot.
// The screen places the layer widgets and calls Load once when it builds its view; the episode
// player calls UpdatePlayerAppearance, with the expression of the line shown, when the character
// changer closes. Every call reads the record afresh. A name that matches no sprite leaves its
// layer empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/widgets/Image.h"
#include "story/player/EpisodeModel.h"

namespace Customisation {

class RestorePlayerView : public Engine::Component {
public:
    Engine::Image* PlayerBodyImage = nullptr;
    Engine::Image* PlayerDressImage = nullptr;
    Engine::Image* PlayerFaceImage = nullptr;
    Engine::Image* PlayerHairImage = nullptr;
    // Spot i shows the i-th tattoo she wears.
    std::vector<Engine::Image*> PlayerTattooSpots;
    // Made by Load; the source of the atlases.
    std::unique_ptr<::Model::Scenes::EpisodeModel> Model;

    // Makes a fresh model and draws every layer. Empty values draw the European body and
    // "Basic" face, "hair_0" in the hair widget's own tint made opaque, and "Casual".
    void Load();
    // Redraws body, face, hair, its colour and the tattoos; the dress stays as it is. The face is
    // `emotion`, the expression of the line being shown ("Basic" when empty): the lines keep it
    // on the screen's model, not on this one.
    void UpdatePlayerAppearance(std::string_view emotion);
    // Spot i shows the last atlas tattoo whose name contains the i-th worn name; no worn tattoos
    // empties and hides every spot; spots beyond the list are left alone.
    void UpdateTattoos();
    // Tints the hair layer with "RRGGBB" or "RRGGBBAA" (hexadecimal, either case), fully opaque;
    // any other text tints it black.
    void SetColorHair(std::string_view hex);

    // The colour of "RRGGBB" or "RRGGBBAA"; none for any other text.
    static std::optional<Engine::Color> ParseHexColor(std::string_view hex);
    // "RRGGBBAA" in upper case, each channel rounded to 0..255: the stored form of a hair colour.
    static std::string ToHexRGBA(const Engine::Color& color);

private:
    ::Model::Scenes::EpisodeModel& EnsureModel();
    void DrawBodyFaceHair(std::string_view emotion);
};

}  // namespace Customisation
