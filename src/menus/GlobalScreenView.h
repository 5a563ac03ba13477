// The global screen's widgets and what they do: the heroine in the hub's location, one round
// button per entry in two rows (even entries on top), played entries left out, the tutorial and
// the warning that a starred dialogue is still to be played.
//
// A starred ("WithStar") or free ("Common") entry plays its dialogue at once; any other kind
// plays it once a rewarded ad has been watched to its end. The hub is finished, and the story
// moves on, when no entry is left or when it never had a starred one.
#pragma once

#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "core/player/SceneView.h"
#include "menus/GlobalScreenModel.h"
#include "platform/engine/Prefab.h"

namespace Engine {
class Button;
class GameObject;
class Image;
}  // namespace Engine
namespace Customisation {
class RestorePlayerView;
}

namespace Model::Scenes {

class GlobalScreenView : public SceneView<GlobalScreenModel> {
public:
    static constexpr const char* kStarred = "WithStar";
    static constexpr const char* kFree = "Common";
    static constexpr const char* kOptionalTag = "OptionalDialogue";

    Engine::Image* BackgroundImage = nullptr;
    Customisation::RestorePlayerView* PlayerPrefab = nullptr;
    Engine::Image* PlayerHairImage = nullptr;
    Engine::GameObject* TutorialPanel = nullptr;
    Engine::Button* TutorialOkButton = nullptr;
    Engine::GameObject* WarningPanel = nullptr;
    Engine::Button* WarningOkButton = nullptr;
    // Child 0 shows the kind and carries the button (its label the character's name), child 1
    // the portrait.
    Engine::Prefab CircleButtonPrefab;
    Engine::GameObject* TopButtonHolderPanel = nullptr;
    Engine::GameObject* BottomButtonHolderPanel = nullptr;
    Engine::Button* ExitButton = nullptr;
    Engine::Button* HomeButton = nullptr;
    // The live buttons, in entry order.
    std::vector<Engine::GameObject*> GlobalScreenButtons;

    void InitView();
    void LoadButtons();
    // Removes the played buttons, then finishes the hub when nothing is left to play.
    void DestroyInactiveButtons();
    // Records the button as played.
    void OnButtonClicked(const Engine::GameObject& button);
    // Leaves when no starred dialogue is left, else shows the warning.
    void OnExitButtonClick();
    // Saves behind the blocker, then opens the episode player.
    void LoadEpisodePlayer();

    // A button's name, which the played list holds: its kind followed by its build.
    static std::string ButtonName(const Dialogue::Characters& entry) {
        return entry.type + entry.build;
    }

private:
    void MakeButton(const Dialogue::Characters& entry, size_t index);
    // Plays the entry's dialogue: marks the button played, moves to its build, opens the player.
    void PlayDialogue(const Engine::GameObject& button, const std::string& build);
    // Shows a rewarded ad and plays the dialogue once it has been watched to its end; a skipped
    // or failed ad leaves the entry on the hub.
    void PlayAfterRewardedAd(Engine::GameObject& button, const std::string& build);
    void FinishHub();
    bool IsStarredButtonLeft() const;
};

}  // namespace Model::Scenes
