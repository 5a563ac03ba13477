// The character changer's view.
#include "customisation/CharacterChangerView.h"

#include <algorithm>

#include "analytics/ProductLogManager.h"
#include "core/base/Dbg.h"
#include "core/player/CharacterChangerState.h"
#include "data/TimeManager.h"
#include "data/values/SeasonData.h"
#include "economy/ShopWindow.h"
#include "economy/StarterPack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/AppearanceAtlas.h"
#include "story/appearance/RestorePlayerView.h"

namespace Customisation {

namespace {

// Walks the heroine through four steps, race, hair, tattoo and first_look, with _state holding the
// current one. InitView must come first: it draws the stored look, fills the tattoo selection and
// makes one button per tattoo. Choose then moves _state on, pays for picked tattoos and lets
// TransitionTo switch the controls. The chosen race and hair live only in the image layers: Slider
// and SetColorHair change their sprites and tint, and SaveExit reads them back into the season
// record. Picked tattoos live in the tattoos selection instead.
constexpr const char* kNeutralFace = "Basic";
constexpr const char* kDefaultHair = "hair_0";
constexpr const char* kSwimsuit = "Swims";
constexpr const char* kBackground = "girls dressing room";
constexpr Engine::Vector2 kTattooButtonSize{700.0f, 90.0f};

// Both overloads accept null, so a scene that lacks a widget simply skips that part of the step
// logic.
void Show(Engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void Show(Engine::Button* button, bool shown) {
    if (button != nullptr) {
        button->gameObject().SetActive(shown);
    }
}

// An image without a sprite gives an empty name. Neighbour finds no sprite of that name in a
// carousel of named sprites, so the first arrow press then shows the first entry.
std::string NameOf(const Engine::Image* image) {
    return image != nullptr && image->sprite != nullptr ? image->sprite->name : std::string();
}

std::string_view Title(CharacterChangerStep step) {
    switch (step) {
        case CharacterChangerStep::race:
            return "Choose her look";
        case CharacterChangerStep::hair:
            return "Choose her hair";
        case CharacterChangerStep::tattoo:
            return "Choose her tattoos";
        case CharacterChangerStep::first_look:
            return "Her new look";
    }
    // Reached only if step holds a value outside the four enumerators; the switch has no default.
    return "";
}

// The entry `offset` places from the one named `current`, wrapping at both ends; the first
// entry when `current` is not in the list.
Engine::SpritePtr Neighbour(const SpriteList& list, const std::string& current, int offset) {
    // This test must precede list.front() and the remainder by size below, both of which are
    // undefined for an empty list.
    if (list.empty()) {
        return nullptr;
    }
    auto found = std::find_if(list.begin(), list.end(), [&](const Engine::SpritePtr& sprite) {
        return sprite->name == current;
    });
    if (found == list.end()) {
        return list.front();
    }
    const int size = static_cast<int>(list.size());
    const int index = static_cast<int>(found - list.begin());
    // Only the sign of offset counts, so each call moves one place. Adding size before the second
    // remainder is needed because C++ keeps the sign of a negative operand: with 4 entries at
    // index 0 and offset -1, -1 % 4 is -1, plus 4 is 3, the last entry. Going forward from index
    // 3, 4 % 4 is 0, the first.
    return list[static_cast<size_t>(((index + (offset > 0 ? 1 : -1)) % size + size) % size)];
}

}  // namespace

std::string CharacterChangerView::BodyName() const {
    return NameOf(PlayerBodyImage);
}

std::string CharacterChangerView::HairName() const {
    return NameOf(PlayerHairImage);
}

// Every season other than 2 gets the s1 palette, as does a view whose Model is not set yet.
Engine::GameObject* CharacterChangerView::SeasonHairColors() const {
    return Model != nullptr && Model->CurrentSeason() == 2 ? HairColorPickers_s2
                                                           : HairColorPickers_s1;
}

// The order matters at the end: the tattoo selection is filled before the buttons are built from
// its catalogue, and the buttons exist before EquipTattoos labels them. TransitionTo is not called
// here, so the caller has to do it for the first step's controls to appear. Model must already be
// set.
void CharacterChangerView::InitView() {
    using ::Model::PlayerStates::CharacterChangerState;
    const std::string type = Model->type();
    if (type == CharacterChangerState::kFromEpisode || type == CharacterChangerState::kFromMenu) {
        if (ExitButtonImage != nullptr) {
            ExitButtonImage->sprite =
                type == CharacterChangerState::kFromEpisode ? BackSprite : HomeSprite;
        }
    } else {
        // An unknown type is only logged: the exit button keeps the sprite it had and the rest of
        // the setup still runs.
        Dbg::Log("Unknown CharacterChanger state type", Dbg::Red);
    }
    Show(ShopBg, false);
    if (ShopWindow != nullptr) {
        ShopWindow->Init(Model->_productLog, false);
    }
    DrawHeroine();
    // Without a season record the selection is not initialised here. The number of spots on the
    // heroine is passed along with the catalogue and the record.
    if (SeasonData* season = Model->Season()) {
        tattoos.Init(Model->GetGeneratedTattooList(), *season, PlayerTattooSpots.size());
    }
    BuildTattooButtons();
    EquipTattoos();
}

// Fills each layer from the stored look. The text form of SetColorHair ignores a colour it cannot
// parse, so the hair then keeps the tint its image already had.
void CharacterChangerView::DrawHeroine() {
    const std::string race = AppearanceAtlas::RaceOrDefault(Model->Race());
    if (PlayerBodyImage != nullptr) {
        PlayerBodyImage->sprite = AppearanceAtlas::Named(Model->BodyAtlas(), race);
    }
    if (PlayerFaceImage != nullptr) {
        PlayerFaceImage->sprite = Model->HeroineFace(kNeutralFace);
    }
    ShowDress(Model->Dress());
    const std::string hair = Model->Hair();
    if (PlayerHairImage != nullptr) {
        // A record with no hair yet falls back to hair_0, so the carousel has a named sprite to
        // start from.
        PlayerHairImage->sprite =
            AppearanceAtlas::Named(Model->HairAtlas(), hair.empty() ? kDefaultHair : hair);
    }
    SetColorHair(Model->HairColor());
    if (BackgroundImage != nullptr) {
        BackgroundImage->sprite = Model->GetSprite(kBackground, std::nullopt);
    }
}

// Changes the picture only; the dress in the season record is untouched.
void CharacterChangerView::ShowDress(std::string_view dress) {
    if (PlayerDressImage != nullptr) {
        PlayerDressImage->sprite = Model->GetCustomisationSprite(dress);
    }
}

// Sets the controls from _state alone, so _state must be updated before the call. The tattoo price
// panel is not handled here; ShowHidePremiumPrice and Choose look after it.
void CharacterChangerView::TransitionTo() {
    if (StepTitle != nullptr) {
        StepTitle->SetText(std::string(Title(_state)));
    }
    const bool lookDone = _state == CharacterChangerStep::first_look;
    Show(Carousel, _state == CharacterChangerStep::race || _state == CharacterChangerStep::hair);
    // Both palettes are hidden first, and then the season's own is shown if the step is hair. This
    // way the other season's palette can never stay visible.
    Show(HairColorPickers_s1, false);
    Show(HairColorPickers_s2, false);
    Show(SeasonHairColors(), _state == CharacterChangerStep::hair);
    Show(ColorPickerButton, _state == CharacterChangerStep::hair);
    // The free colour picker is closed on leaving the hair step, but entering that step does not
    // open it.
    if (_state != CharacterChangerStep::hair && colorPicker != nullptr) {
        colorPicker->gameObject().SetActive(false);
    }
    Show(tattooPicker, _state == CharacterChangerStep::tattoo);
    Show(ChooseButton, !lookDone);
    Show(FinishButton, lookDone);
    Show(CancelButton, lookDone);
}

// The sprite now on the layer serves as the carousel's position, so no index is stored. Outside
// the race and hair steps nothing happens.
void CharacterChangerView::Slider(int offset) {
    if (_state == CharacterChangerStep::race) {
        if (PlayerBodyImage == nullptr) {
            return;
        }
        PlayerBodyImage->sprite = Neighbour(Model->BodyAtlas(), BodyName(), offset);
        if (PlayerFaceImage != nullptr) {
            // The body sprite has already been replaced, so BodyName gives the new race and the
            // face follows it. Looking the faces up before the change would pair the new body with
            // the old race's face. A race with no face list clears the face layer.
            const SpriteList* faces = AppearanceAtlas::FacesOf(Model->FaceAtlas(), BodyName());
            PlayerFaceImage->sprite =
                faces != nullptr ? AppearanceAtlas::Named(*faces, kNeutralFace) : nullptr;
        }
        return;
    }
    if (_state == CharacterChangerStep::hair && PlayerHairImage != nullptr) {
        // Only the sprite is replaced; the tint is a separate field of the image, so a chosen hair
        // colour carries over to the next style.
        PlayerHairImage->sprite = Neighbour(Model->HairAtlas(), HairName(), offset);
    }
}

void CharacterChangerView::SetColorHair(std::string_view hex) {
    if (std::optional<Engine::Color> color = RestorePlayerView::ParseHexColor(hex)) {
        SetColorHair(*color);
    }
}

void CharacterChangerView::SetColorHair(const Engine::Color& color) {
    if (PlayerHairImage != nullptr) {
        PlayerHairImage->color = color;
    }
}

// --- tattoos

void CharacterChangerView::BuildTattooButtons() {
    if (tattooPicker == nullptr) {
        return;
    }
    const SpriteList& previews = Model->TattooPreviewAtlas();
    Engine::GameObject& picker = *tattooPicker;
    float y = 0.0f;
    for (const Tattoo& tattoo : tattoos.Catalogue()) {
        // The object's name is a key: DrawTattooSpots finds the button again by "Tattoo " plus the
        // tattoo's name, so the two places must change together.
        Engine::GameObject& object =
            Engine::Current().CreateObject("Tattoo " + tattoo.Name, &picker);
        // One under the other, from the top of the picker.
        object.transform.localPosition = Engine::Vector3{0.0f, y, 0.0f};
        object.AddComponent<Engine::RectTransform>().size = kTattooButtonSize;
        // Each button sits its height plus a gap of 10 below the last: with a height of 90, y runs
        // 0, -100, -200.
        y -= kTattooButtonSize.y + 10.0f;
        auto& image = object.AddComponent<Engine::Image>();
        image.sprite = AppearanceAtlas::Named(previews, tattoo.Name + "Preview");
        // The label starts empty and is written by DrawTattooSpots, which looks for a child called
        // "Text" and uses its Text component unchecked.
        Engine::Current().CreateObject("Text", &object).AddComponent<Engine::Text>();
        // The handler keeps its own copy of the name, so it does not depend on a reference into
        // the catalogue. It also holds this, so the view must outlive any click on the button.
        const std::string name = tattoo.Name;
        object.AddComponent<Engine::Button>().onClick.Add(
            [this, name] { OnTattooButtonClick(name); });
    }
}

// Redraws the spots and the buttons entirely from the selection, so it can be called again after
// any change to it.
void CharacterChangerView::DrawTattooSpots() {
    const std::vector<std::string>& picked = tattoos.Picked();
    for (size_t i = 0; i < PlayerTattooSpots.size(); ++i) {
        Engine::Image* spot = PlayerTattooSpots[i];
        if (spot == nullptr) {
            continue;
        }
        // Spot i shows pick i. With two picks and three spots, the third finds no tattoo, loses
        // its sprite and is switched off; a pick whose name Find does not know is treated the same
        // way.
        const Tattoo* tattoo = i < picked.size() ? tattoos.Find(picked[i]) : nullptr;
        spot->sprite = tattoo != nullptr ? tattoo->Image : nullptr;
        spot->gameObject().SetActive(tattoo != nullptr);
    }
    if (tattooPicker == nullptr) {
        return;
    }
    // Each button: its name, its price while it has one, and whether she wears it.
    for (const Tattoo& tattoo : tattoos.Catalogue()) {
        Engine::GameObject* button = tattooPicker->FindChild("Tattoo " + tattoo.Name);
        if (button == nullptr) {
            continue;
        }
        const bool picked = tattoos.IsPicked(tattoo.Name);
        if (auto* image = button->GetComponent<Engine::Image>()) {
            // Only the alpha changes: a picked tattoo's preview is half transparent, and unpicking
            // restores it to full.
            image->color.a = picked ? 0.5f : 1.0f;
        }
        std::string label = tattoo.Name;
        if (tattoo.Cost > 0) {
            label += " (" + std::to_string(tattoo.Cost) + " gems)";
        }
        if (picked) {
            label += " - on";
        }
        if (Engine::GameObject* text = button->FindChild("Text")) {
            text->GetComponent<Engine::Text>()->SetText(label);
        }
    }
}

void CharacterChangerView::EquipTattoos() {
    // The selection already holds the worn tattoos (ChangerTattooSelection::Init).
    OnTattooChanged();
}

void CharacterChangerView::OnTattooButtonClick(std::string_view name) {
    tattoos.Toggle(name);
    OnTattooChanged();
}

// Every change of the selection should end here, so that the spots, button labels and total price
// agree.
void CharacterChangerView::OnTattooChanged() {
    DrawTattooSpots();
    ShowHidePremiumPrice(tattoos.GetSumCost());
}

// A price of 0 hides the panel and leaves its old text in place, which is not seen because the
// next positive price rewrites it before use.
void CharacterChangerView::ShowHidePremiumPrice(int price) {
    Show(ClothesDiamondsPanel, price > 0);
    if (price > 0 && ClothesDiamondsText != nullptr) {
        ClothesDiamondsText->SetText(std::to_string(price));
    }
}

// --- steps and saving

void CharacterChangerView::Choose() {
    // The look is complete: Finish saves it, Cancel starts over.
    if (_state == CharacterChangerStep::first_look) {
        return;
    }
    // An exact match is enough: 80 gems against a cost of 80 gives 0 and passes, while 50 gives
    // -30 and is refused. A refusal leaves _state and the selection unchanged, so the player can
    // unpick tattoos and try again.
    if (Model->Gems() - tattoos.GetSumCost() < 0) {
        Show(DiamondsWarningPanel, true);
        // The first StarterPack is this view's widget; the one before the :: is the separate type
        // or namespace, because name lookup there ignores data members.
        Show(StarterPack, StarterPack::IsAvailable(TimeManager::UtcNow()));
        return;
    }
    // Relies on the steps being numbered consecutively. The early return at first_look keeps the
    // result in range: the largest step reaching this line is tattoo, 2, which becomes 3.
    _state = static_cast<CharacterChangerStep>(static_cast<int>(_state) + 1);
    BuyTattoo();
    if (_state == CharacterChangerStep::tattoo) {
        // The swimsuit stays on through first_look as well. SaveExit does not write the dress, so
        // this never replaces the one she owns in the record.
        ShowDress(kSwimsuit);
    } else if (_state == CharacterChangerStep::first_look) {
        Show(ClothesDiamondsPanel, false);
    }
    TransitionTo();
}

// The selection decides what is bought and calls back to spend gems and save, so it needs no
// access to the model. Without a season nothing is bought, yet Choose still goes on to the next
// step.
void CharacterChangerView::BuyTattoo() {
    SeasonData* season = Model->Season();
    if (season == nullptr) {
        return;
    }
    const bool bought = tattoos.Buy(
        *season, Model->Gems(), [this](int gems) { Model->SpendGems(gems); },
        [] { ::Model::Scenes::EpisodeModel::Save(); });
    if (bought) {
        DrawTattooSpots();
    }
}

void CharacterChangerView::SetEquippedTattoos() {
    if (SeasonData* season = Model->Season()) {
        tattoos.Equip(*season);
    }
}

// Reads the look back from the layers on screen, so it must run while they still show the final
// choice. Without a season record nothing is written or logged.
void CharacterChangerView::SaveExit() {
    SeasonData* season = Model->Season();
    if (season == nullptr) {
        return;
    }
    season->race.SetValue(BodyName());
    season->hair.SetValue(HairName());
    if (PlayerHairImage != nullptr) {
        // The tint is stored as text with alpha, a form that SetColorHair accepts when the look is
        // next drawn.
        season->hair_color.SetValue(RestorePlayerView::ToHexRGBA(PlayerHairImage->color));
    }
    SetEquippedTattoos();
    if (Model->_productLog != nullptr) {
        Model->_productLog->Log("Main character changed, season: " +
                                std::to_string(Model->CurrentSeason()));
    }
}

}  // namespace Customisation
