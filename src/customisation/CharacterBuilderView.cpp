// The character builder's screen logic over its widgets.
#include "customisation/CharacterBuilderView.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProductLogManager.h"
#include "backend/SaveThenContinue.h"
#include "core/base/Currency.h"
#include "core/base/GameCore.h"
#include "core/base/GameObjectExtensions.h"
#include "core/windows/WindowManager.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "customisation/PriceText.h"
#include "customisation/TattooPicker.h"
#include "customisation/TattooPurchases.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "data/values/SeasonData.h"
#include "economy/ShopWindow.h"
#include "economy/StarterPack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/ColorPicker.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/player/MarkersStorage.h"

namespace Customisation {

namespace {

// Gives an empty text when there is no layer or no picture, so the callers can look it up or save
// it without a check of their own.
std::string SpriteName(const Engine::Image* image) {
    return image != nullptr && image->sprite != nullptr ? image->sprite->name : std::string();
}

// The index of the item shown among `count` after moving by one: forward (wrapping from the
// last to the first) or back (from the first to the last). A shown item that is not in the
// list gives the first going forward and the last going back.
size_t Neighbour(std::optional<size_t> shown, size_t count, bool forward) {
    // count must be at least 1; both callers return early on an empty list. Adding count before
    // taking 1 away keeps the unsigned sum from wrapping below zero: from item 0 of 4, back gives
    // (0 + 4 - 1) % 4 = 3.
    if (!shown) {
        return forward ? 0 : count - 1;
    }
    return forward ? (*shown + 1) % count : (*shown + count - 1) % count;
}

std::optional<size_t> IndexOfName(const SpriteList& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr && list[i]->name == name) {
            return i;
        }
    }
    return std::nullopt;
}

size_t UniformIndex(size_t count) {
    // Seeded once, at the first call, and kept between calls. count must not be 0, or count - 1
    // would wrap to the largest value.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

}  // namespace

// --- opening

void CharacterBuilderView::Init() {
    UpdateParticleState(false, false);
    // Has to come before the tattoo picker is set up below, which is given Model->Tattoos.
    Model->GenerateTattooList();
    DrawStartingHeroine();
    if (BackgroundImage != nullptr) {
        BackgroundImage->sprite = Model->GetSprite(kBackground, std::nullopt);
    }
    FillSuggestedName();
    GameObjectExtensions::SetActiveIfAny(ShopBg, false);
    if (shopWindow != nullptr) {
        shopWindow->Init(Model->_productLog, false);
    }
    if (tattooPicker != nullptr) {
        SeasonData* season = Model->Season();
        // The picker is given OnTattooChanged to call back, which refreshes the price and the
        // Choose button. Without a season nothing counts as bought.
        tattooPicker->InitTattooPickerState(
            Model->Tattoos,
            season != nullptr ? TattooPurchases::Bought(*season) : std::vector<std::string>{},
            Model->TattooPreviewAtlas(), [this] { OnTattooChanged(); });
    }
    InitPaidButtons();
}

void CharacterBuilderView::DrawStartingHeroine() {
    // Only the pictures are set, CurrentClothes stays untouched: until the dress carousel is moved
    // there is no chosen dress, and SaveDress then does nothing.
    if (PlayerBodyImage != nullptr) {
        PlayerBodyImage->sprite = AppearanceAtlas::Named(Model->BodyAtlas(), kStartRace);
    }
    if (PlayerFaceImage != nullptr) {
        // Faces are grouped by body sprite, so the list is looked up by race first; a race without
        // faces leaves the layer without a picture.
        const SpriteList* faces = AppearanceAtlas::FacesOf(Model->FaceAtlas(), kStartRace);
        PlayerFaceImage->sprite =
            faces != nullptr ? AppearanceAtlas::Named(*faces, kStartFace) : nullptr;
    }
    if (PlayerHairImage != nullptr) {
        PlayerHairImage->sprite = AppearanceAtlas::Named(Model->HairAtlas(), kStartHair);
    }
    SetDress(kStartDress);
}

void CharacterBuilderView::FillSuggestedName() {
    if (UserName == nullptr) {
        return;
    }
    UserName->SetCharacterLimit(kNameCharacterLimit);
    const auto& names = ::Model::Scenes::CharacterBuilderModel::randomNameList;
    // A set randomIndex takes the place of the random draw. Since its result may lie out of range,
    // it is clamped below: 30 with 24 names gives the last, index 23.
    const size_t index = randomIndex ? randomIndex(names.size()) : UniformIndex(names.size());
    UserName->SetText(names[std::min(index, names.size() - 1)]);
}

// --- steps and carousels

void CharacterBuilderView::TransitionTo() {
    // Fires the trigger named like the current step; the widgets change only when the animator
    // enters that state and calls ShowStepWidgets.
    if (GlobalAnimator != nullptr) {
        GlobalAnimator->SetTrigger(_state);
    }
}

// Keeps a bare pointer, so the widget has to live as long as the view goes on showing steps. An
// empty list means hidden at every step change.
void CharacterBuilderView::ShowInSteps(Engine::GameObject& widget, std::vector<std::string> steps) {
    _stepWidgets.push_back({&widget, std::move(steps)});
}

// Sets each registered widget both ways, on or off, so nothing registered for the former step
// alone is left over. A widget registered twice would follow its later entry.
void CharacterBuilderView::ShowStepWidgets(std::string_view step) {
    for (const StepWidget& entry : _stepWidgets) {
        entry.widget->SetActive(std::find(entry.steps.begin(), entry.steps.end(), step) !=
                                entry.steps.end());
    }
}

// Changes no picture itself: it starts a slide, and entering the slide's state calls Slider with 1
// or -1.
void CharacterBuilderView::NextItem(bool next) {
    if (SlideAnimator != nullptr) {
        SlideAnimator->SetTrigger(next ? "Slide_True" : "Slide_False");
    }
}

void CharacterBuilderView::Slider(int offset) {
    if (_state == "race") {
        ShowCarouselSprite(PlayerBodyImage, Model->BodyAtlas(), offset);
        // Read after the body has changed, so that the face list is that of the new race; the face
        // then goes back to the starting expression.
        const SpriteList* faces =
            AppearanceAtlas::FacesOf(Model->FaceAtlas(), SpriteName(PlayerBodyImage));
        if (PlayerFaceImage != nullptr) {
            PlayerFaceImage->sprite =
                faces != nullptr ? AppearanceAtlas::Named(*faces, kStartFace) : nullptr;
        }
        return;
    }
    if (_state == "hair") {
        ShowCarouselSprite(PlayerHairImage, Model->HairAtlas(), offset);
        return;
    }
    if (_state == "dressing") {
        ShowDressAt(offset);
    }
}

void CharacterBuilderView::ShowCarouselSprite(Engine::Image* layer, const SpriteList& list,
                                              int offset) {
    if (layer == nullptr || list.empty()) {
        return;
    }
    layer->sprite = list[Neighbour(IndexOfName(list, SpriteName(layer)), list.size(), offset > 0)];
}

void CharacterBuilderView::ShowDressAt(int offset) {
    const std::vector<Dialogue::Clothes>& clothes = Model->Clothes;
    if (clothes.empty()) {
        return;
    }
    std::optional<size_t> shown;
    // Stays empty while no dress has been chosen. Of three dresses with the first shown, offset 1
    // gives (0 + 3 - 1) % 3 = 2, the last, and offset -1 gives 1.
    if (CurrentClothes) {
        // Compared by sprite name, because CurrentClothes is a copy of the list's entry and its
        // cost may have been changed by SaveDress.
        auto at = std::find_if(clothes.begin(), clothes.end(), [&](const Dialogue::Clothes& c) {
            return c.image == CurrentClothes->image;
        });
        if (at != clothes.end()) {
            shown = static_cast<size_t>(at - clothes.begin());
        }
    }
    // The dress carousel turns the other way round from the figure's.
    CurrentClothes = clothes[Neighbour(shown, clothes.size(), offset <= 0)];
    SetDress(CurrentClothes->image);
    ShowClothesDiamonds();
}

void CharacterBuilderView::SetDress(const std::string& spriteName) {
    if (PlayerDressImage != nullptr) {
        PlayerDressImage->sprite = Model->GetCustomisationSprite(spriteName);
    }
}

// --- prices and the premium look

void CharacterBuilderView::ShowClothesDiamonds() {
    if (!CurrentClothes ||
        !::Model::Scenes::CharacterBuilderModel::IsPremiumDress(*CurrentClothes)) {
        OnPremiumClothesShow(false, 0);
        return;
    }
    if (ClothesDiamondsText != nullptr) {
        ClothesDiamondsText->SetText(PriceText(CurrentClothes->cost));
    }
    OnPremiumClothesShow(true, CurrentClothes->cost);
}

void CharacterBuilderView::OnPremiumClothesShow(bool isPremCloth, int price) {
    if (!isPremCloth) {
        ResetChooseButton();
        UpdateParticleState(false, false);
        return;
    }
    const bool bought = CurrentClothes && Model->IsDressPurchased(CurrentClothes->image);
    // A premium dress already bought loses the price badge but keeps the premium button and the
    // particles.
    GameObjectExtensions::SetActiveIfAny(ClothesDiamondsPanel, !bought);
    SetChooseButtonPremiumState(true);
    UpdateParticleState(true, false);
}

void CharacterBuilderView::ShowHidePremiumPrice(bool shown, int price) {
    GameObjectExtensions::SetActiveIfAny(ClothesDiamondsPanel, shown);
    if (ClothesDiamondsText != nullptr) {
        ClothesDiamondsText->SetText(PriceText(price));
    }
}

void CharacterBuilderView::SetChooseButtonPremiumState(bool isPremium) {
    if (!isPremium) {
        ResetChooseButton();
        return;
    }
    // The flag lets a single pulse loop run however many premium items are shown in a row.
    if (!Model->IsPremiumAnimStarted) {
        StartPremiumPulse();
    }
    if (ChooseButton != nullptr) {
        if (auto* image = ChooseButton->gameObject().GetComponent<Engine::Image>()) {
            image->sprite = PremiumChooseSprite;
        }
    }
}

void CharacterBuilderView::ResetChooseButton() {
    // Stops every coroutine this view has started, not just the pulse, so a new one added to the
    // view would end here too. The flag is cleared with it, or the next premium item would find it
    // set and start no pulse.
    StopAllCoroutines();
    Model->IsPremiumAnimStarted = false;
    GameObjectExtensions::SetActiveIfAny(ClothesDiamondsPanel, false);
    if (ChooseButton != nullptr) {
        if (auto* image = ChooseButton->gameObject().GetComponent<Engine::Image>()) {
            image->sprite = DefaultChooseSprite;
        }
    }
}

void CharacterBuilderView::StartPremiumPulse() {
    Model->IsPremiumAnimStarted = true;
    StartCoroutine(PremiumPulse());
}

Engine::Routine CharacterBuilderView::PremiumPulse() {
    // The loop has no end of its own; StopAllCoroutines in ResetChooseButton ends it. The wait on
    // each pass hands control back to the frame.
    for (;;) {
        if (PremiumChooseButtonAnimation != nullptr) {
            PremiumChooseButtonAnimation->Play("PremiumPulse");
        }
        co_await Engine::WaitForSeconds{kPremiumPulseSeconds};
    }
}

void CharacterBuilderView::UpdateParticleState(bool isOn, bool isClear) {
    for (Engine::ParticleSystem* particles : {LeftParticle, RightParticle}) {
        if (particles == nullptr) {
            continue;
        }
        if (isOn) {
            particles->Restart();
        } else if (isClear) {
            particles->Clear();
        } else {
            particles->Stop();
        }
    }
}

// --- hair colour and tattoos

void CharacterBuilderView::SetColorHair(std::string_view hex) {
    SetColorHair(RestorePlayerView::ParseHexColor(hex).value_or(Engine::Color::Clear()));
}

void CharacterBuilderView::SetColorHair(const Engine::Color& color) {
    if (PlayerHairImage != nullptr) {
        // SaveExit reads this tint back as hex, so what is seen is what gets saved.
        PlayerHairImage->color = color;
    }
}

void CharacterBuilderView::OnTattooChanged() {
    const int sum = tattooPicker != nullptr ? tattooPicker->GetSumCost() : 0;
    // The price is handled before the button: with a sum of 0 both calls hide the badge, with 40
    // the first shows it and the second leaves it on.
    ShowHidePremiumPrice(sum > 0, sum);
    SetChooseButtonPremiumState(sum > 0);
}

void CharacterBuilderView::BuyTattoo() {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    SeasonData* season = Model->Season();
    if (tattooPicker == nullptr || storage == nullptr || season == nullptr) {
        return;
    }
    const std::optional<int> paid = TattooPurchases::BuyTattoo(*tattooPicker, *storage, *season);
    if (paid.value_or(0) > 0) {
        GameCore::analytics().Send_GameCurrencySpend(Currency::Gems, *paid,
                                                     GameCurrencySpendType::BuyTattoo);
    }
    SetEquippedTattoos();
}

void CharacterBuilderView::SetEquippedTattoos() {
    SeasonData* season = Model->Season();
    if (tattooPicker != nullptr && season != nullptr) {
        TattooPurchases::SetEquippedTattoos(*tattooPicker, *season);
    }
}

// --- saving

void CharacterBuilderView::SaveDress() {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    SeasonData* season = Model->Season();
    if (!CurrentClothes || storage == nullptr || season == nullptr) {
        return;
    }
    Dialogue::Clothes& clothes = *CurrentClothes;
    // An owned dress costs nothing now. Only the chosen copy is changed, the entry in
    // Model->Clothes keeps its price, and the checks on cost below then skip payment and its
    // report.
    if (Model->IsDressPurchased(clothes.image)) {
        clothes.cost = 0;
    }
    // Too few gems, say 20 for a dress of 30, ends here before anything has been changed or saved.
    if (Model->Gems() < clothes.cost) {
        return;
    }
    const int seasonNumber = Model->CurrentSeason();
    const int episode = Model->CurrentEpisodeInt();
    // The dress and the payment are put in place before AddDressPurchase, since that call saves
    // and would otherwise do so without them.
    season->dress.SetValue(clothes.image);
    if (clothes.cost > 0) {
        storage->AddCurrency(-clothes.cost, Currency::Gems, 0.0f);
    }
    storage->AddDressPurchase(clothes.image, "s0");  // saves when it is new
    if (clothes.cost > 0) {
        GameCore::analytics().Send_GameCurrencySpend(Currency::Gems, clothes.cost,
                                                     GameCurrencySpendType::BuyDress, seasonNumber,
                                                     episode, clothes.image);
    }
    if (Model->_productLog != nullptr) {
        Model->_productLog->Log("Premium Outfit",
                                {{"episode_number", episode}, {"season", seasonNumber}});
        if (seasonNumber == 1 || seasonNumber == 2) {
            Model->_productLog->Log(seasonNumber == 1 ? "Premium Outfit" : "Premium Outfit_s2",
                                    {{"episode_number ", episode}, {"dress", clothes.image}});
        }
    }
    if (clothes.marker.empty() || !Model->OpenSeasonMarkers()) {
        return;
    }
    Model->MarkersObj->Set("true", clothes.marker);
    Model->MarkersObj->NewToJson(season,
                                 Dialogue::MarkersStorage::CurrentEpisodeWriter(
                                     *storage, [] { GameCore::playerInfo().Notify(); }),
                                 seasonNumber);
}

void CharacterBuilderView::SaveExit() {
    const std::optional<std::string> name = ::Model::Scenes::CharacterBuilderModel::StoredName(
        UserName != nullptr ? UserName->text() : std::string());
    // Checked before the first write, so a refused name leaves the season as it was.
    if (!name) {
        if (NameWarningText != nullptr) {
            NameWarningText->SetText(kEmptyNameMessage);
            NameWarningText->gameObject().SetActive(true);
        }
        return;
    }
    SeasonData* season = Model->Season();
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    if (season == nullptr || storage == nullptr) {
        return;
    }
    // Taken from the picture and not from CurrentClothes, so the starting dress is saved when no
    // other was chosen.
    const std::string dress = SpriteName(PlayerDressImage);
    season->race.SetValue(SpriteName(PlayerBodyImage));
    season->hair.SetValue(SpriteName(PlayerHairImage));
    season->dress.SetValue(dress);
    season->currentOutfitType.SetValue(std::string(kStartDress));
    storage->AddOutfit(kStartDress, dress);
    season->hair_color.SetValue(RestorePlayerView::HexOf(
        PlayerHairImage != nullptr ? PlayerHairImage->color : Engine::Color::White()));
    season->Name.SetValue(*name);

    const int seasonNumber = Model->CurrentSeason();
    GameCore::analytics().Send_NameChosen(seasonNumber, *name);
    if (Model->_productLog != nullptr) {
        Model->_productLog->Log("Name entered", {{"season", seasonNumber}});
    }
    // Last, so that the save comes after every value set above; onSaved is handed over as what
    // follows it.
    SaveThenContinue::Start(onSaved);
}

// --- the starter pack

void CharacterBuilderView::InitPaidButtons() {
    GameObjectExtensions::SetActiveIfAny(StarterPack, false);
    if (StarterPackBuyButton != nullptr) {
        // Captures the panel's pointer and not the view, so StarterPack has to be set before Init:
        // a later change of the member is not seen.
        StarterPack::BindBuyButton(*StarterPackBuyButton, [panel = StarterPack] {
            GameObjectExtensions::SetActiveIfAny(panel, false);
        });
    }
}

void CharacterBuilderView::OpenBlocker() {
    GameCore::windowManager().OpenBlocker(BlockerText::Processing);
}

bool CharacterBuilderView::IsStarterPackAvailable() {
    return StarterPack::IsAvailable(TimeManager::UtcNow());
}

// --- each frame

void CharacterBuilderView::Update(float) {
    if (FinishButton == nullptr || UserName == nullptr) {
        return;
    }
    auto* image = FinishButton->gameObject().GetComponent<Engine::Image>();
    if (image == nullptr) {
        return;
    }
    // The same test as in SaveExit, so Finish is bright exactly when the name would be accepted.
    // The button is only faded here, not disabled, and SaveExit still makes its own check.
    const bool named =
        ::Model::Scenes::CharacterBuilderModel::StoredName(UserName->text()).has_value();
    image->color.a = named ? 1.0f : kEmptyNameFinishAlpha;
    if (named && NameWarningText != nullptr) {
        NameWarningText->gameObject().SetActive(false);  // the warning has been heeded
    }
}

}  // namespace Customisation
