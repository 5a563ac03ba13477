/*
 * Shows one gallery record as a pressable row. The builder in Template creates the child widgets,
 * stores their pointers and wires the button to OnAchievmentButtonClick. Init then fills the row
 * and keeps the handler and lock state that a press consults, so a row that was never initialised
 * ignores presses.
 */
#include "menus/AchievementElement.h"

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

void AchievementElement::Init(const std::string& title, Engine::SpritePtr image,
                              std::function<void(AchievementElement&)> onClick, bool unlocked) {
    isUnlocked = unlocked;
    _onClick = std::move(onClick);
    if (titleText != nullptr) {
        // A locked row still shows its caption: "Dawn" reads "Dawn (locked)".
        titleText->SetText(unlocked ? title : title + " (locked)");
    }
    if (achThumbnail != nullptr) {
        achThumbnail->sprite = std::move(image);
    }
    if (lockImage != nullptr) {
        lockImage->gameObject().SetActive(!unlocked);
    }
}

void AchievementElement::OnAchievmentButtonClick() {
    if (isUnlocked && _onClick) {
        _onClick(*this);
    }
}

const Engine::Prefab& AchievementElement::Template() {
    // A static local, built on the first call, so callers may keep the address; AchievementWindow
    // stores it as a pointer.
    static const Engine::Prefab prefab{
        "AchievementElement", [](Engine::GameObject& root) {
            Engine::Engine& engine = Engine::Current();
            root.AddComponent<Engine::RectTransform>().size = Engine::Vector2{900.0f, 120.0f};
            root.AddComponent<Engine::Image>().color = Engine::Color{0.2f, 0.2f, 0.3f, 1.0f};
            auto& element = root.AddComponent<AchievementElement>();
            element.titleText = &engine.CreateObject("Title", &root).AddComponent<Engine::Text>();
            element.achThumbnail =
                &engine.CreateObject("Thumbnail", &root).AddComponent<Engine::Image>();
            // The thumbnail, like the lock below, takes no pointer hits, so a press on it reaches
            // the row's own button.
            element.achThumbnail->raycastTarget = false;
            Engine::GameObject& lock = engine.CreateObject("Lock", &root);
            element.lockImage = &lock.AddComponent<Engine::Image>();
            element.lockImage->sprite = Engine::NamedSprite("Locked");
            element.lockImage->raycastTarget = false;
            root.AddComponent<Engine::Button>().onClick.Add(
                [&element] { element.OnAchievmentButtonClick(); });
        }};
    return prefab;
}
