/*
 * Fills a window with the texts of an error code and runs the caller's action when it closes. Init
 * sets the texts, stores the action and ties the button to Close; Close runs the action and leaves
 * the animation and hiding to the base class. MakePrefab wires up the widgets that Init uses, and
 * Init skips those that are not set.
 */
#include "core/windows/ErrorWindow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/WidgetRole.h"

namespace {

struct Texts {
    std::string header;
    std::string description;
};

// Built on first use and kept for the whole run, so the references returned by HeaderOf and
// DescriptionOf stay valid.
const std::map<ErrorCode, Texts>& Table() {
    static const std::map<ErrorCode, Texts> table = {
        {ErrorCode::ConnectionError,
         {"Connection error", "Failed to establish connection with the server"}},
        {ErrorCode::ProtocolError, {"Protocol error", "Protocol error"}},
        {ErrorCode::DataProcessingError, {"Data processing error", "Data processing error"}},
        {ErrorCode::WTFError, {"Oops...", "Something went wrong... Sorry for that"}},
    };
    return table;
}

// The WTFError entry must stay in the table, because at() throws when its key is absent.
const Texts& TextsOf(ErrorCode code) {
    auto it = Table().find(code);
    // Codes without texts of their own read as the general failure.
    return it != Table().end() ? it->second : Table().at(ErrorCode::WTFError);
}

}  // namespace

const std::string& ErrorWindow::HeaderOf(ErrorCode code) {
    return TextsOf(code).header;
}

const std::string& ErrorWindow::DescriptionOf(ErrorCode code) {
    return TextsOf(code).description;
}

void ErrorWindow::Init(ErrorCode errorCode, std::function<void()> onClick) {
    if (headerTextbox != nullptr) {
        headerTextbox->SetText(HeaderOf(errorCode));
    }
    if (descTextbox != nullptr) {
        descTextbox->SetText(DescriptionOf(errorCode));
    }
    beforeClosing = std::move(onClick);
    // Init may be called again for another error: the texts and action are replaced, but a second
    // binding would make one press call Close twice.
    if (button != nullptr && !_buttonBound) {
        _buttonBound = true;
        button->onClick.Add([this] { Close(); });
    }
}

void ErrorWindow::Close() {
    // Closing runs twice when the window manager closes its current window from inside this
    // close; the retry must run once.
    if (closing) {
        return;
    }
    // The action stays stored after the close, so a window shown again runs it again unless Init
    // has replaced it.
    if (beforeClosing) {
        beforeClosing();
    }
    AWindow::Close();
}

Engine::Prefab ErrorWindow::MakePrefab() {
    return Engine::Prefab{
        "ErrorWindow", [](Engine::GameObject& root) {
            Engine::Engine& engine = Engine::Current();
            Engine::Tween& fade = AddBackdrop(root);
            auto& window = root.AddComponent<ErrorWindow>();
            // Without this entry the window would have no effects: Show would not play the fade
            // and Close would hide the window at once.
            window.effectTweens.push_back(&fade);
            window.headerTextbox =
                &engine.CreateObject("Header", &root).AddComponent<Engine::Text>();
            Engine::WidgetRole::Mark(window.headerTextbox->gameObject(), Engine::Role::Title);
            window.descTextbox =
                &engine.CreateObject("Description", &root).AddComponent<Engine::Text>();
            Engine::GameObject& button = engine.CreateObject("Button", &root);
            button.AddComponent<Engine::Image>();
            window.button = &button.AddComponent<Engine::Button>();
            engine.CreateObject("Text", &button).AddComponent<Engine::Text>().SetText("OK");
        }};
}
