// The dressing-up screen's carousel, price display, confirmation and save.
#include "customisation/DressingUpView.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "analytics/ProductLogManager.h"
#include "backend/SaveThenContinue.h"
#include "core/base/Dbg.h"
#include "core/base/GameObjectExtensions.h"
#include "customisation/AppearanceChoiceEffect.h"
#include "economy/ShopWindow.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/player/EpisodeContinuation.h"

namespace Model::Scenes {

namespace {

// Runs the dress carousel from the first offer to the save. CurrentClothes, a copy of one entry of
// Model->Clothes, is the state that display, price check and save share. NextItem only fires an
// animator trigger; the slide's state later calls Slider, which replaces CurrentClothes, then its
// picture, then its price look. Confirm locks input and hands over to SaveExit, which writes the
// choice into the model before leaving for the episode.
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void DressingUpView::Init() {
    if (PlayerPrefab != nullptr) {
        PlayerPrefab->Load();
    }
    if (DiamondsText != nullptr) {
        DiamondsText->SetText(std::to_string(Model->Gems()));
    }
    if (ShopWindow != nullptr) {
        ShopWindow->Init(Model->_productLog, false);
    }
    GameObjectExtensions::SetActiveIfAny(ShopBg, false);
    GameObjectExtensions::SetActiveIfAny(DiamondsWarningPanel, false);
    // CurrentClothes must be set before ShowClothesDiamonds below, which reads its image and cost.
    // With no offers it stays as it was and the dress layer is not touched.
    if (!Model->Clothes.empty()) {
        CurrentClothes = Model->Clothes.front();
        SetDressLayer(CurrentClothes.image);
    } else {
        Dbg::Log("[DressingUpView] :: Init :: the end node offers no dress", Dbg::Red);
    }
    ShowClothesDiamonds();
    if (Background != nullptr) {
        Background->sprite = Model->Background();
    }
}

// Leaves CurrentClothes alone: the dress changes only when the animation reaches the state that
// calls Slider.
void DressingUpView::NextItem(bool next) {
    if (_inputLocked || GlobalAnimator == nullptr) {
        return;
    }
    GlobalAnimator->SetTrigger(next ? "Slide_True" : "Slide_False");
}

void DressingUpView::Slider(int offset) {
    const std::vector<Dialogue::Clothes>& clothes = Model->Clothes;
    // A slide that was under way when Confirm was pressed must not change the dress confirmed.
    if (_inputLocked || clothes.empty()) {
        return;
    }
    const auto shown = std::find_if(
        clothes.begin(), clothes.end(),
        [this](const Dialogue::Clothes& c) { return c.image == CurrentClothes.image; });
    const size_t count = clothes.size();
    size_t index = 0;
    if (shown == clothes.end()) {
        index = offset <= 0 ? 0 : count - 1;
    } else {
        const size_t at = static_cast<size_t>(shown - clothes.begin());
        // Adding count before subtracting keeps the unsigned index from dropping below zero. With
        // three dresses, next from 2 gives (2 + 1) % 3 = 0, and previous from 0 gives (0 + 3 - 1)
        // % 3 = 2.
        index = offset <= 0 ? (at + 1) % count : (at + count - 1) % count;
    }
    CurrentClothes = clothes[index];
    SetDressLayer(CurrentClothes.image);
    ShowClothesDiamonds();
}

void DressingUpView::ShowClothesDiamonds() {
    if (!Contains(CurrentClothes.image, "Premium")) {
        OnPremiumClothesShow(false);
        return;
    }
    // Zeroed in the copy, not in Model->Clothes, and before the text and badge are set. A bought
    // premium dress thus hides its badge but keeps the premium button and particles, and Confirm
    // compares the balance with 0.
    if (Model->IsDressBought(CurrentClothes.image)) {
        CurrentClothes.cost = 0;
    }
    if (ClothesDiamondsText != nullptr) {
        ClothesDiamondsText->SetText(std::to_string(CurrentClothes.cost));
    }
    OnPremiumClothesShow(true);
}

void DressingUpView::OnPremiumClothesShow(bool isPremCloth) {
    if (!isPremCloth) {
        // The pulse loop has no end of its own, so it is stopped here. The flag is cleared with
        // it; left true, the next premium dress would start no pulse.
        StopAllCoroutines();
        Model->IsPremiumAnimStarted = false;
        UpdateParticleState(false);
        GameObjectExtensions::SetActiveIfAny(ClothesDiamondsPanel, false);
        if (ConfirmButton != nullptr) {
            ConfirmButton->gameObject().GetComponent<Engine::Image>()->sprite = DefaultChooseSprite;
        }
        return;
    }
    GameObjectExtensions::SetActiveIfAny(ClothesDiamondsPanel, CurrentClothes.cost > 0);
    // Sliding from one premium dress to another keeps the pulse already running, so two loops
    // never overlap.
    if (!Model->IsPremiumAnimStarted) {
        Model->IsPremiumAnimStarted = true;
        StartCoroutine(PremiumPulse());
    }
    UpdateParticleState(true);
    if (ConfirmButton != nullptr) {
        ConfirmButton->gameObject().GetComponent<Engine::Image>()->sprite = PremiumChooseSprite;
    }
}

void DressingUpView::UpdateParticleState(bool isOn) {
    for (Engine::ParticleSystem* particle : {LeftParticle, RightParticle}) {
        if (particle == nullptr) {
            continue;
        }
        if (isOn) {
            particle->Restart();
        } else {
            particle->Stop();
        }
    }
}

void DressingUpView::Confirm() {
    if (_inputLocked) {
        return;
    }
    if (Model->Gems() < CurrentClothes.cost) {
        ShowDiamondsWarning();
        return;
    }
    // Locked before the effect starts, because CurrentClothes must stay the same until SaveExit
    // reads it.
    LockInput(true);
    const bool isPremium = Contains(CurrentClothes.image, "Prem");
    if (appearanceChoiceEffect == nullptr) {
        SaveExit();
        return;
    }
    // The weak reference lets the callback arrive after the view is gone; nothing is saved then.
    appearanceChoiceEffect->Show(isPremium, [self = Engine::WeakRef<DressingUpView>(this)] {
        if (DressingUpView* view = self.Get()) {
            view->SaveExit();
        }
    });
}

void DressingUpView::SaveExit() {
    Dialogue::Clothes& dress = CurrentClothes;
    if (Model->IsDressBought(dress.image)) {
        dress.cost = 0;
    }
    // The balance is read again because the effect ran since Confirm looked at it. This comes
    // before the first write to the model, so a refusal leaves outfit, gems and purchases
    // unchanged. On success the input stays locked while the save runs.
    if (Model->Gems() < dress.cost) {
        ShowDiamondsWarning();
        LockInput(false);
        return;
    }
    Model->SetDress(dress.image);
    Model->SpendGems(dress.cost);
    Model->AddDressPurchase(dress.image);
    Model->StoreOutfit(dress.image);
    LogPremiumOutfit(dress.image);
    if (!dress.marker.empty()) {
        Model->SetMarker(dress.marker);
    }
    Dbg::Log("[DressingUpView] :: SaveExit :: \"" + dress.image + "\" for " +
                 (Model->Outfit.empty() ? std::string("the current outfit") : Model->Outfit),
             Dbg::Green);
    ContinueToEpisode();
}

// Changes the picture only; Init and Slider set CurrentClothes first and pass its image.
void DressingUpView::SetDressLayer(const std::string& dress) {
    if (PlayerDressImage == nullptr) {
        return;
    }
    Engine::SpritePtr sprite = Model->GetCustomisationSprite(dress);
    if (sprite == nullptr) {
        // Still named, so that the screen says which dress is shown.
        sprite = std::make_shared<const Engine::Sprite>(Engine::Sprite{dress, 0, 0, {}});
    }
    PlayerDressImage->sprite = std::move(sprite);
}

// Stops the side particles but not the pulse, which runs on behind the panel.
void DressingUpView::ShowDiamondsWarning() {
    UpdateParticleState(false);
    GameObjectExtensions::SetActiveIfAny(DiamondsWarningPanel, true);
}

// The flag is what NextItem, Slider and Confirm test, so a slide already under way is held back
// too, which disabled buttons alone could not do. The warning's back button and the shop's close
// button are not in the list and keep their state.
void DressingUpView::LockInput(bool locked) {
    _inputLocked = locked;
    for (Engine::Button* button : {ConfirmButton, LeftSliderButton, RightSliderButton, ExitButton,
                                   GetDiamondsButton, DiamondButton}) {
        if (button != nullptr) {
            button->interactable = !locked;
        }
    }
}

// Plays at once, then after each wait. The co_await is the loop's only pause; without it the loop
// would never give control back.
Engine::Routine DressingUpView::PremiumPulse() {
    while (true) {
        if (PremiumChooseButtonAnimation != nullptr) {
            PremiumChooseButtonAnimation->Play("PremiumPulse");
        }
        co_await Engine::WaitForSeconds{kPremiumPulseSeconds};
    }
}

// SaveExit calls this for every dress it stores, premium or not; only the season and a missing log
// hold an entry back.
void DressingUpView::LogPremiumOutfit(const std::string& dress) const {
    const int season = Model->CurrentSeason();
    if (Model->_productLog == nullptr || (season != 1 && season != 2)) {
        return;
    }
    Model->_productLog->Log(
        season == 1 ? "Premium Outfit" : "Premium Outfit_s2",
        nlohmann::ordered_json{{"episode_number ", Model->CurrentEpisodeInt()}, {"dress", dress}});
}

void DressingUpView::ContinueToEpisode() {
    // The callback captures the player pointer alone, so it needs neither this view nor its model
    // once the save has started. With no player the save still runs, but no episode follows.
    PlayerStates::Player* owner = Model->player;
    SaveThenContinue::Start([owner] {
        if (owner != nullptr) {
            EpisodeContinuation::Continue(*owner);
        }
    });
}

}  // namespace Model::Scenes
