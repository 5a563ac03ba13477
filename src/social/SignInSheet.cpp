// The sign-in sheet's layout and answers; see SignInSheet.h.
#include "social/SignInSheet.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

using Ui::ScreenLayout;

namespace {

// The sign-in waiting for the player. It is kept outside the component because Open sets it before
// the scene, and so the sheet, is built.
struct Pending {
    Platform::SignInService service = Platform::SignInService::GamesService;
    SignInSheet::Answer answer;
};

// Holds the one pending sign-in for the static methods and the component alike. Having a value is
// what counts as open, whether or not the scene is loaded yet.
std::optional<Pending>& Current() {
    static std::optional<Pending> pending;
    return pending;
}

// The words that complete "Sign in with ...". The return after the switch covers a value outside
// the listed services.
const char* ServiceName(Platform::SignInService service) {
    switch (service) {
        case Platform::SignInService::GamesService:
            return "the games service";
        case Platform::SignInService::SocialNetwork:
            return "the social network";
        case Platform::SignInService::PhoneMaker:
            return "your phone account";
    }
    return "a sign-in service";
}

}  // namespace

void SignInSheet::Open(Platform::SignInService service, Answer answer) {
    if (Current()) {
        // One sheet at a time: the sign-in it was open for is declined.
        Pending before = std::move(*Current());
        // Emptied before the old answer runs, so code called from there finds no sheet open.
        Current().reset();
        before.answer(std::nullopt);
    }
    // Stored before the scene is loaded, since Build reads the service from it for the title.
    Current() = Pending{service, std::move(answer)};
    Engine::SceneManager& scenes = Engine::Current().scenes();
    // The scene has no file: Build makes it. The check keeps a second opening from registering the
    // name again.
    if (!scenes.IsRegistered(kSceneName)) {
        scenes.Register(kBuildIndex, kSceneName, Build);
    }
    if (scenes.GetSceneByName(kSceneName) == nullptr) {
        scenes.LoadScene(kSceneName, Engine::LoadSceneMode::Additive);
    }
}

// False while an answer is being called, because both Open and Reply empty the slot first.
bool SignInSheet::IsOpen() {
    return Current().has_value();
}

// Lays out the sheet in code. The button names here must match those Awake searches for.
void SignInSheet::Build(Engine::Scene&) {
    // With no sign-in pending the title falls back to the games service rather than reading an
    // empty optional.
    const Platform::SignInService service =
        Current() ? Current()->service : Platform::SignInService::GamesService;
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("SignInCanvas", kSortingOrder);
    ScreenLayout::Label("SignInTitle", root, 300.0f,
                        std::string("Sign in with ") + ServiceName(service));
    ScreenLayout::Label("SignInHint", root, 200.0f,
                        "Any account name will do: the same name is the same account on "
                        "every device.");
    auto& field = ScreenLayout::Placed("AccountName", root, 100.0f, {600.0f, 60.0f})
                      .AddComponent<Engine::InputField>();
    // The field takes the limit from the sandbox identity's own name length, so the two cannot
    // drift apart.
    field.SetCharacterLimit(static_cast<int>(Platform::SandboxIdentity::kMaxNameLength));
    // What has been typed, shown in the field (with the caret while it is edited).
    field.textComponent = &ScreenLayout::Label("Text", field.gameObject(), 0.0f, "");
    Engine::Text& error = ScreenLayout::Label("SignInError", root, 30.0f, "");
    ScreenLayout::LabelledButton("SignInButton", root, -60.0f, "Sign in");
    ScreenLayout::LabelledButton("NotNowButton", root, -160.0f, "Not now");
    // Added after both buttons exist: Awake looks them up by name and uses the results without a
    // null check.
    auto& sheet = root.AddComponent<SignInSheet>();
    sheet.accountName = &field;
    sheet.error = &error;
}

void SignInSheet::Awake() {
    // The click handlers hold a weak reference, so a click that arrives after the sheet is
    // destroyed does nothing.
    Engine::WeakRef<SignInSheet> self(this);
    gameObject().FindChild("SignInButton")->GetComponent<Engine::Button>()->onClick.Add([self] {
        if (SignInSheet* sheet = self.Get()) {
            // The text is passed on as typed. An empty field is still a name here, not a refusal;
            // the answer callback judges it.
            sheet->Reply(sheet->accountName->text());
        }
    });
    gameObject().FindChild("NotNowButton")->GetComponent<Engine::Button>()->onClick.Add([self] {
        if (SignInSheet* sheet = self.Get()) {
            sheet->Reply(std::nullopt);
        }
    });
}

void SignInSheet::Reply(const std::optional<std::string>& name) {
    // Unloading is asynchronous, so a second click can arrive after the answer was accepted. It
    // finds nothing pending and is dropped.
    if (!Current()) {
        return;
    }
    // The answer may open another sheet or switch screens: it is taken off first.
    Pending pending = std::move(*Current());
    Current().reset();
    const std::string problem = pending.answer(name);
    if (!problem.empty()) {
        error->SetText(problem);
        // The same sign-in is put back, so the player can correct the name and press the button
        // again with the same callback.
        Current() = std::move(pending);
        return;
    }
    Engine::Current().scenes().UnloadSceneAsync(kSceneName);
}
