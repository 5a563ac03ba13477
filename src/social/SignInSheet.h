// The sandbox provider's sign-in sheet: a window loaded on top of the current screen (the scene
// "SignIn", above the screens and windows) that names the service and asks for an account name
// ("AccountName", a text field), with "Sign in" and "Not now". A name that cannot be an account
// is said on the sheet, which stays; any other answer closes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/SandboxIdentity.h"

namespace Engine {
class InputField;
class Scene;
class Text;
}  // namespace Engine

class SignInSheet : public Engine::Component {
public:
    static constexpr const char* kSceneName = "SignIn";
    static constexpr int kBuildIndex = 10;
    static constexpr int kSortingOrder = 900;

    // Gets the name (none: declined); returns the error to show, or empty to close the sheet.
    using Answer = std::function<std::string(const std::optional<std::string>& name)>;

    // Opens the sheet for `service`; a sheet already open is answered as declined first.
    static void Open(Platform::SignInService service, Answer answer);
    static bool IsOpen();

    Engine::InputField* accountName = nullptr;
    Engine::Text* error = nullptr;

protected:
    void Awake() override;

private:
    static void Build(Engine::Scene& scene);
    void Reply(const std::optional<std::string>& name);
};
