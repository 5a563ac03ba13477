// The global screen's buttons, their dialogues, and the hub's end.
#include "menus/GlobalScreenView.h"

#include <algorithm>
#include <memory>

#include "analytics/ProductLogManager.h"
#include "backend/SaveThenContinue.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/GameObjectExtensions.h"
#include "economy/AdsManager.h"
#include "economy/RewardedAdsButton.h"
#include "platform/bundles/Bundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/player/EpisodeContinuation.h"

namespace Model::Scenes {

namespace {

// A sprite of the "ui" bundle, or one carrying only the name when it is not there (the screen
// still says what it stands for).
Engine::SpritePtr UiSprite(const GlobalScreenModel& model, const std::string& name) {
    Engine::SpritePtr sprite = model.GetSprite("ui", name);
    return sprite != nullptr ? sprite : Engine::NamedSprite(name);
}

// "rafe" -> "Rafe" (portraits are named in lower case once the hub is stored), with what the
// kind asks of the player.
std::string Caption(const Dialogue::Characters& entry) {
    std::string name = entry.img;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    if (entry.type == GlobalScreenView::kStarred) {
        return name + " (starred)";
    }
    return entry.type == GlobalScreenView::kFree ? name : name + " (watch an ad)";
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void GlobalScreenView::InitView() {
    if (PlayerPrefab != nullptr) {
        PlayerPrefab->Load();
    }
    if (BackgroundImage != nullptr) {
        BackgroundImage->sprite = Model->BackgroundImage();
    }
    GameObjectExtensions::SetActiveIfAny(TutorialPanel, !Model->TutorialCheck());
    if (PlayerHairImage != nullptr) {
        PlayerHairImage->color.a = 1.0f;
    }
    LoadButtons();
    DestroyInactiveButtons();
}

void GlobalScreenView::LoadButtons() {
    const auto& characters = Model->Characters();
    if (!characters) {
        return;
    }
    for (size_t index = 0; index < characters->size(); ++index) {
        MakeButton((*characters)[index], index);
    }
}

void GlobalScreenView::MakeButton(const Dialogue::Characters& entry, size_t index) {
    Engine::GameObject* row = index % 2 == 0 ? TopButtonHolderPanel : BottomButtonHolderPanel;
    Engine::GameObject& button = Engine::Current().Instantiate(CircleButtonPrefab, row);
    button.name = ButtonName(entry);
    button.tag = entry.type == kStarred ? kStarred : kOptionalTag;
    Engine::GameObject* kind = button.children().at(0);
    Engine::GameObject* portrait = button.children().at(1);
    kind->GetComponent<Engine::Image>()->sprite = UiSprite(*Model, entry.type);
    // Portraits are kept in lower case, whoever named them.
    portrait->GetComponent<Engine::Image>()->sprite =
        UiSprite(*Model, Content::ToLowerAscii(entry.img));
    if (auto* label = kind->GetComponentInChildren<Engine::Text>(true)) {
        label->SetText(Caption(entry));
    }
    Engine::GameObject* target = &button;
    const std::string build = entry.build;
    Engine::Button* click = kind->GetComponent<Engine::Button>();
    if (entry.type == kStarred || entry.type == kFree) {
        click->onClick.Add([this, target, build] { PlayDialogue(*target, build); });
    } else {
        // Pressable only while an ad is ready: a press with none would do nothing.
        kind->AddComponent<RewardedAdsButton>().button = click;
        click->onClick.Add([this, target, build] { PlayAfterRewardedAd(*target, build); });
    }
    GlobalScreenButtons.push_back(&button);
}

void GlobalScreenView::DestroyInactiveButtons() {
    // Asked before the played ones go: a hub whose starred dialogues were all played is not
    // finished while an optional one is left.
    const bool hadStarred = Engine::Current().FindWithTag(kStarred) != nullptr;
    const std::vector<std::string> played = Model->InactiveButtons();
    for (Engine::GameObject* row : {TopButtonHolderPanel, BottomButtonHolderPanel}) {
        if (row == nullptr) {
            continue;
        }
        for (Engine::GameObject* button : row->children()) {
            if (!Contains(played, button->name)) {
                continue;
            }
            Engine::Current().Destroy(*button);
            std::erase(GlobalScreenButtons, button);
        }
    }
    if (GlobalScreenButtons.empty() || !hadStarred) {
        FinishHub();
    }
}

void GlobalScreenView::OnButtonClicked(const Engine::GameObject& button) {
    Model->AddInactiveButton(button.name);
}

void GlobalScreenView::OnExitButtonClick() {
    if (IsStarredButtonLeft() && !GlobalScreenButtons.empty()) {
        GameObjectExtensions::SetActiveIfAny(WarningPanel, true);
        return;
    }
    FinishHub();
}

void GlobalScreenView::LoadEpisodePlayer() {
    PlayerStates::Player* owner = Model->player;
    SaveThenContinue::Start([owner] {
        if (owner != nullptr) {
            EpisodeContinuation::Continue(*owner);
        }
    });
}

void GlobalScreenView::PlayDialogue(const Engine::GameObject& button, const std::string& build) {
    Dbg::Log("[GlobalScreenView] :: PlayDialogue :: " + build, Dbg::Cyan);
    OnButtonClicked(button);
    Model->SetDialogueBuild(build);
    LoadEpisodePlayer();
}

void GlobalScreenView::PlayAfterRewardedAd(Engine::GameObject& button, const std::string& build) {
    // The show may end after the screen is gone (the player went home meanwhile).
    Engine::WeakRef<GlobalScreenView> self(this);
    Engine::WeakRef<Engine::GameObject> target(&button);
    GameCore::ads().WatchRewardedVideo(
        [self, target, build] {
            GlobalScreenView* view = self.Get();
            const Engine::GameObject* played = target.Get();
            if (view != nullptr && played != nullptr) {
                view->PlayDialogue(*played, build);
            }
        },
        [build, target] {
            Dbg::Log("[GlobalScreenView] :: PlayAfterRewardedAd :: the ad for " + build +
                         " was not watched to its end; the dialogue stays on the hub",
                     Dbg::Cyan);
            // The ad was used: the entry waits for the next one.
            if (Engine::GameObject* entry = target.Get()) {
                if (auto* waiting = entry->GetComponentInChildren<RewardedAdsButton>(true)) {
                    waiting->Rearm();
                }
            }
        });
}

void GlobalScreenView::FinishHub() {
    Model->SetCharacters(std::nullopt);
    const std::string episode = Model->CurrentEpisodeText();
    if (Model->_productLog != nullptr && (episode == "episode 1" || episode == "episode 1_s2")) {
        Model->_productLog->Log("Dialogues Completed");
    }
    LoadEpisodePlayer();
}

bool GlobalScreenView::IsStarredButtonLeft() const {
    return Engine::Current().FindWithTag(kStarred) != nullptr;
}

}  // namespace Model::Scenes
