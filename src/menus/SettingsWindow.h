// The settings window of the main menu: music, sound effects and reminders switched on and off
// (each stored at once), the contact, terms, privacy and community pages, the app version and
// the player's id with a button that copies it, and the sign-in buttons.
#pragma once

#include <string>

#include "core/windows/AWindow.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

class NotificationSettings;
class ToggleComponent;

class SettingsWindow : public AWindow {
public:
    static constexpr float kCopiedNoticeSeconds = 2.0f;
    static constexpr const char* kDefaultCommunityUrl = "https://community.encore-story.example/";

    ToggleComponent* ToggleMusic = nullptr;
    ToggleComponent* ToggleSound = nullptr;
    ToggleComponent* ToggleNotif = nullptr;
    Engine::Button* ContactUsButton = nullptr;
    Engine::Button* TermsButton = nullptr;
    Engine::Button* PolicyButton = nullptr;
    Engine::Button* CommunityButton = nullptr;
    Engine::Button* CopyUserIDButton = nullptr;
    Engine::GameObject* CopiedNotif = nullptr;
    Engine::Text* Version = nullptr;
    Engine::Text* User_id = nullptr;
    // Phone-maker account, games service, social network, in that order.
    Engine::Button* SignInButtons[3] = {nullptr, nullptr, nullptr};
    Engine::Text* SignInTexts[3] = {nullptr, nullptr, nullptr};
    std::string communityUrl = kDefaultCommunityUrl;

    // Draws the settings as stored and wires the controls; `notifications` may be null (the
    // reminders switch then does nothing).
    void Init(NotificationSettings* notifications);
    void OnSwitchButtonClick(ToggleComponent& toggle);
    void CopyUserId();
    void OpenUrl(const std::string& url);
    // Finds the account the player is signed in with and sets the sign-in buttons up for it.
    void CheckForButtons();

    static Engine::Prefab MakePrefab();

private:
    Engine::Routine HideCopiedNotice();

    NotificationSettings* _notifications = nullptr;
    bool _wired = false;
};
