/*
 * Runs the settings window: three toggles, links to web pages, the player id and three sign-in
 * buttons. MakePrefab creates the widgets and stores them in the window's fields, which must be
 * filled before Init, since Init uses most of them unchecked. Init copies the current settings
 * into the widgets, attaches the click handlers once and refreshes the sign-in buttons. A toggle
 * press then goes through OnSwitchButtonClick, which picks the service by the name of the toggle's
 * object. The sign-in arrays run in parallel: one index stands for the same network in the
 * buttons, texts, captions and states.
 */
#include "menus/SettingsWindow.h"

#include <array>

#include "backend/ConfigurationManager.h"
#include "core/base/AudioManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/base/UtilsManager.h"
#include "core/windows/WindowManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SocialNames.h"
#include "menus/NotificationSettings.h"
#include "menus/SignInSettings.h"
#include "menus/ToggleComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Clipboard.h"
#include "platform/services/WebPages.h"
#include "ui/ScreenLayout.h"

namespace {

using Constants::Social::NetworkType;
using ButtonState = SignInSettings::ButtonState;

// The buttons in the order of SettingsWindow::SignInButtons.
constexpr NetworkType kSignInButtons[] = {NetworkType::AppleID, NetworkType::GooglePlayGames,
                                          NetworkType::Facebook};
// Same order as kSignInButtons. MakePrefab uses these as the first labels, and CheckForButtons
// builds the "Unavailable" texts from them.
constexpr const char* kSignInCaptions[] = {"Phone account", "Games service", "Social network"};

// Empty both when there is no storage and when the storage holds no id yet, so the label then
// reads just "Player id: ".
std::string StorageId() {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    return storage != nullptr ? storage->id.Value().value_or("") : std::string();
}

// The state of each button (phone-maker, games service, social network) for `signedIn`.
std::array<ButtonState, 3> StatesFor(NetworkType signedIn) {
    // At most one network is signed in at a time: its button offers the log-out and the other two
    // are blocked. For GooglePlayGames the result is Unavailable, LogOut, Unavailable.
    switch (signedIn) {
        case NetworkType::Facebook:
            return {ButtonState::Unavailable, ButtonState::Unavailable, ButtonState::LogOut};
        case NetworkType::AppleID:
            return {ButtonState::LogOut, ButtonState::Unavailable, ButtonState::Unavailable};
        case NetworkType::GooglePlayGames:
            return {ButtonState::Unavailable, ButtonState::LogOut, ButtonState::Unavailable};
        // Anonymus lands here, as does a network without a button: all three offer the log-in.
        default:
            return {ButtonState::LogIn, ButtonState::LogIn, ButtonState::LogIn};
    }
}

// The first match wins, so the order of the checks is a priority. With both a Facebook login and a
// games service account the answer is Facebook, and StatesFor then blocks the games service
// button.
NetworkType SignedInWith(const SignInSettings& signIn) {
    if (signIn.IsLoggedWithFacebook()) {
        Dbg::Log("[SettingsView] We are logged with FB, switching OFF all other buttons");
        return NetworkType::Facebook;
    }
    if (signIn.IsLoggedWithApple()) {
        Dbg::Log("[SettingsView] We are logged with Apple, switching OFF all other buttons");
        return NetworkType::AppleID;
    }
    if (signIn.HasGamesServiceAccount()) {
        Dbg::Log("[SettingsView] We are logged with GPG, switching OFF all other buttons");
        return NetworkType::GooglePlayGames;
    }
    Dbg::Log("[SettingsView] We are not logged");
    return NetworkType::Anonymus;
}

}  // namespace

// May run more than once on the same window: the values are read afresh each time, the handlers
// are attached only the first time. A null notifications is accepted.
void SettingsWindow::Init(NotificationSettings* notifications) {
    _notifications = notifications;
    if (Version != nullptr) {
        Version->SetText(std::string("Version: ") + Constants::System::kAppVersion);
    }
    const AudioManager::Settings& audio = GameCore::utils().audio().currentSettings;
    ToggleMusic->Init(audio.isMusicOn);
    ToggleSound->Init(audio.isSoundOn);
    // Without a notifications service the toggle shows off.
    ToggleNotif->Init(notifications != nullptr && notifications->IsNotifOn());
    // Without this guard a second Init would attach the handlers again, and one press would switch
    // a toggle twice.
    if (!_wired) {
        _wired = true;
        for (ToggleComponent* toggle : {ToggleMusic, ToggleSound, ToggleNotif}) {
            // The pointer is captured by value, because the loop variable is gone by the time of
            // the press.
            toggle->handleButton->onClick.Add([this, toggle] { OnSwitchButtonClick(*toggle); });
        }
        // The handlers keep a reference to the configuration and read the address at the press, so
        // an address that changes after Init is still picked up. The configuration object has to
        // outlive these handlers.
        const ConfigurationManager& config = GameCore::config();
        ContactUsButton->onClick.Add([this, &config] { OpenUrl(config.contactus_url); });
        TermsButton->onClick.Add([this, &config] { OpenUrl(config.terms_of_use); });
        PolicyButton->onClick.Add([this, &config] { OpenUrl(config.privacy_policy); });
        CommunityButton->onClick.Add([this] { OpenUrl(communityUrl); });
        CopyUserIDButton->onClick.Add([this] { CopyUserId(); });
    }
    // Outside the guard on purpose: the signed-in network may have changed since the last Init.
    CheckForButtons();
    if (User_id != nullptr) {
        User_id->SetText("Player id: " + StorageId());
    }
}

void SettingsWindow::OnSwitchButtonClick(ToggleComponent& toggle) {
    // The switch comes first, so that isOn below is already the player's new choice.
    toggle.Switch();
    const std::string& name = toggle.gameObject().name;
    AudioManager& audio = GameCore::utils().audio();
    // These names must match the ones MakePrefab gives the toggles. After a rename on one side
    // only, the press would still switch the toggle but reach no service.
    if (name == "ToggleMusic") {
        audio.SetMusicActive(toggle.isOn, true);
    } else if (name == "ToggleSound") {
        audio.SetSoundActive(toggle.isOn, true);
    } else if (name == "ToggleNotif" && _notifications != nullptr) {
        // The choice is handed over before it is carried out: on sets up the channel, off cancels
        // what is scheduled.
        _notifications->SetIsNotifOn(toggle.isOn);
        if (toggle.isOn) {
            _notifications->CreateNotifChannel();
        } else {
            _notifications->CancelAllNotif();
        }
    }
}

void SettingsWindow::CopyUserId() {
    Platform::Clipboard::SetText(StorageId());
    if (CopiedNotif != nullptr) {
        CopiedNotif->SetActive(true);
    }
    // Ends the timer of an earlier copy; otherwise that one would hide the notice before the new
    // press has had its full time. It is not limited to that timer, so another routine started on
    // this window would be stopped as well.
    StopAllCoroutines();
    StartCoroutine(HideCopiedNotice());
}

Engine::Routine SettingsWindow::HideCopiedNotice() {
    co_await Engine::WaitForSeconds(kCopiedNoticeSeconds);
    // Checked again after the wait, since the pointer is read anew when the routine resumes.
    if (CopiedNotif != nullptr) {
        CopiedNotif->SetActive(false);
    }
}

void SettingsWindow::OpenUrl(const std::string& url) {
    // An address missing from the configuration leaves the press without effect except for the log
    // line.
    if (url.empty()) {
        Dbg::Log("[SettingsWindow] :: OpenUrl :: no address for this page", Dbg::Red);
        return;
    }
    Platform::WebPages::Open(url);
}

void SettingsWindow::CheckForButtons() {
    SignInSettings* signIn = SignInSettings::Current();
    // With no sign-in service the buttons stay visible but cannot be pressed, with texts such as
    // "Phone account: Unavailable". The current platform and the stored one are left as they were.
    if (signIn == nullptr) {
        for (size_t i = 0; i < std::size(SignInButtons); ++i) {
            SignInButtons[i]->interactable = false;
            SignInTexts[i]->SetText(std::string(kSignInCaptions[i]) + ": Unavailable");
        }
        // Both ways out of this method close the blocker; a return without it would leave a
        // blocker raised earlier over the window.
        GameCore::windowManager().CloseBlocker();
        return;
    }
    const NetworkType platform = SignedInWith(*signIn);
    // The table needs an entry for every result of SignedInWith, Anonymus included, because at
    // does not add a missing one.
    const std::string& name = Constants::Social::SocialNames().at(platform);
    signIn->SetCurrentPlatform(name);
    if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
        // Only sets the value; this method does not start a save.
        storage->socialPlatform.SetValue(name);
    }
    const std::array<ButtonState, 3> states = StatesFor(platform);
    for (size_t i = 0; i < std::size(SignInButtons); ++i) {
        // The single index picks the network, its state, its button and its text, so reordering
        // one of the arrays means reordering all of them.
        signIn->InitButton(kSignInButtons[i], states[i], *SignInButtons[i], *SignInTexts[i]);
    }
    GameCore::windowManager().CloseBlocker();
}

Engine::Prefab SettingsWindow::MakePrefab() {
    return Engine::Prefab{
        "SettingsWindow", [](Engine::GameObject& root) {
            using Ui::ScreenLayout;
            Engine::Tween& fade = AddBackdrop(root);
            auto& window = root.AddComponent<SettingsWindow>();
            window.effectTweens.push_back(&fade);
            ScreenLayout::Label("Title", root, 880.0f, "Settings");
            float y = 760.0f;
            // Moves down before returning, so the first widget sits at 650, not 760, and each next
            // one 110 lower, down to -890 for the close button. The order of the calls is
            // therefore the order on screen, and a new widget shifts all those after it.
            auto next = [&y] { return y -= 110.0f; };
            // Builds one toggle out of a labelled button. The captures by reference are fine
            // because the lambda is only called inside this builder.
            auto toggle = [&](const char* name, const char* caption) {
                Engine::Button& button = ScreenLayout::LabelledButton(name, root, next(), caption);
                auto& component = button.gameObject().AddComponent<ToggleComponent>();
                component.caption = caption;
                component.handleButton = &button;
                component.bgImage = button.gameObject().GetComponent<Engine::Image>();
                // The button's own label doubles as the state text. It is looked up by the child
                // name "Text" and used without a check, so the label must keep that name.
                component.stateText =
                    button.gameObject().FindChild("Text")->GetComponent<Engine::Text>();
                component.handleTransform = &ScreenLayout::Placed(
                    "Handle", button.gameObject(), 0.0f, Engine::Vector2{60.0f, 60.0f});
                return &component;
            };
            window.ToggleMusic = toggle("ToggleMusic", "Music");
            window.ToggleSound = toggle("ToggleSound", "Sound effects");
            window.ToggleNotif = toggle("ToggleNotif", "Reminders");
            window.ContactUsButton =
                &ScreenLayout::LabelledButton("ContactUsButton", root, next(), "Contact us");
            window.TermsButton =
                &ScreenLayout::LabelledButton("TermsButton", root, next(), "Terms of use");
            window.PolicyButton =
                &ScreenLayout::LabelledButton("PolicyButton", root, next(), "Privacy policy");
            window.CommunityButton =
                &ScreenLayout::LabelledButton("CommunityButton", root, next(), "Community");
            // Same order as kSignInButtons: Apple, games service, Facebook.
            const char* const signInNames[] = {"SignInWithApple", "SignInWithGPG",
                                               "SignInWithFacebook"};
            for (size_t i = 0; i < std::size(signInNames); ++i) {
                window.SignInButtons[i] =
                    &ScreenLayout::LabelledButton(signInNames[i], root, next(), kSignInCaptions[i]);
                window.SignInTexts[i] = window.SignInButtons[i]
                                            ->gameObject()
                                            .FindChild("Text")
                                            ->GetComponent<Engine::Text>();
            }
            window.Version = &ScreenLayout::Label("Version", root, next(), "");
            window.User_id = &ScreenLayout::Label("User_id", root, next(), "");
            window.CopyUserIDButton =
                &ScreenLayout::LabelledButton("CopyUserIDButton", root, next(), "Copy id");
            window.CopiedNotif =
                &ScreenLayout::Label("CopiedNotif", root, next(), "Copied!").gameObject();
            // Hidden until CopyUserId shows it for a moment; its place in the column stays
            // reserved.
            window.CopiedNotif->SetActive(false);
            // Wired here and not in Init, since the window keeps no pointer to this button. The
            // capture refers to the component itself, not to a local copy, so it stays valid after
            // the builder returns.
            ScreenLayout::LabelledButton("CloseButton", root, next(), "Close")
                .onClick.Add([&window] { window.Close(); });
        }};
}
