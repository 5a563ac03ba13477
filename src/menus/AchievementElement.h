// One entry of the gallery: the illustration's caption and thumbnail, a lock over it while the
// story has not shown it yet. A press on an unlocked entry opens it in the large view; a locked
// entry does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

class AchievementElement : public Engine::Component {
public:
    Engine::Text* titleText = nullptr;
    Engine::Image* achThumbnail = nullptr;
    Engine::Image* lockImage = nullptr;
    bool isUnlocked = false;

    void Init(const std::string& title, Engine::SpritePtr image,
              std::function<void(AchievementElement&)> onClick, bool unlocked);
    void OnAchievmentButtonClick();

    // The entry template: a button with the caption, the thumbnail and the lock.
    static const Engine::Prefab& Template();

private:
    std::function<void(AchievementElement&)> _onClick;
};
