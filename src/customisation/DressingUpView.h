// The dressing-up screen's widgets and what they do: the heroine on her figure, a carousel of
// the offered dresses on her dress layer (the slide animations call Slider when the picture
// changes), the price badge and premium look of paid dresses, the confirmation effect, and the
// save that stores the chosen dress for the occasion and goes back to the story.
//
// Input is locked from Confirm until SaveExit has run: the effect takes two seconds, and a second
// Confirm or a slide in that time would save twice or save another dress than the one confirmed.
// A SaveExit that finds too few gems unlocks it again (the screen stays).
#pragma once

#include <string>

#include "core/base/NodeRecords.h"
#include "core/player/SceneView.h"
#include "customisation/DressingUpModel.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class Animation;
class Animator;
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace Engine
namespace Customisation {
class AppearanceChoiceEffect;
class RestorePlayerView;
}  // namespace Customisation
class ShopWindow;

namespace Model::Scenes {

class DressingUpView : public SceneView<DressingUpModel> {
public:
    // The premium pulse replays the Confirm button's animation this often.
    static constexpr float kPremiumPulseSeconds = 4.0f;

    Customisation::RestorePlayerView* PlayerPrefab = nullptr;
    Engine::Image* PlayerDressImage = nullptr;
    Engine::Image* Background = nullptr;
    Engine::Text* DiamondsText = nullptr;
    Engine::GameObject* ClothesDiamondsPanel = nullptr;
    Engine::Text* ClothesDiamondsText = nullptr;
    Engine::GameObject* DiamondsWarningPanel = nullptr;
    Engine::Button* ConfirmButton = nullptr;
    Engine::SpritePtr DefaultChooseSprite;
    Engine::SpritePtr PremiumChooseSprite;
    Engine::Animation* PremiumChooseButtonAnimation = nullptr;
    Engine::Button* LeftSliderButton = nullptr;
    Engine::Button* RightSliderButton = nullptr;
    Engine::Button* ExitButton = nullptr;
    Engine::Button* GetDiamondsButton = nullptr;
    Engine::Button* DiamondButton = nullptr;
    Engine::Button* NoTicketsBackButton = nullptr;
    Engine::Button* CloseShopButton = nullptr;
    Engine::GameObject* ShopBg = nullptr;
    ::ShopWindow* ShopWindow = nullptr;
    Engine::ParticleSystem* LeftParticle = nullptr;
    Engine::ParticleSystem* RightParticle = nullptr;
    Engine::Animator* GlobalAnimator = nullptr;
    Customisation::AppearanceChoiceEffect* appearanceChoiceEffect = nullptr;

    Dialogue::Clothes CurrentClothes;

    // Draws the heroine, the gem balance, the first offered dress with its price and the
    // background; readies the shop (no special offer here).
    void Init();
    // The slide animation towards the next (true) or previous dress.
    void NextItem(bool next);
    // Offset <= 0 shows the next offered dress, > 0 the previous one, wrapping; a dress shown
    // that is not offered gives the first or the last.
    void Slider(int offset);
    void ShowClothesDiamonds();
    void OnPremiumClothesShow(bool isPremCloth);
    void UpdateParticleState(bool isOn);
    // Too few gems for the dress shown: the warning. Otherwise the effect, then SaveExit.
    void Confirm();
    // Stores the dress shown for the occasion and returns to the story once the save is answered.
    void SaveExit();

    bool IsInputLocked() const { return _inputLocked; }

private:
    void SetDressLayer(const std::string& dress);
    void ShowDiamondsWarning();
    void LockInput(bool locked);
    Engine::Routine PremiumPulse();
    void LogPremiumOutfit(const std::string& dress) const;
    // Saves behind the "Processing" blocker, then opens the episode player.
    void ContinueToEpisode();

    bool _inputLocked = false;
};

}  // namespace Model::Scenes
