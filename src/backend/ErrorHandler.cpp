/*
 * Connects the error scene's widgets to the current error code and to the scene's closing. The
 * button only unloads the scene; ErrorObserver listens for that and resumes the queue. Widgets
 * left null are skipped.
 */
#include "backend/ErrorHandler.h"

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "platform/engine/Engine.h"

namespace Libs {

void ErrorHandler::Start() {
    if (RetryButton != nullptr) {
        RetryButton->onClick.Add([] {
            Engine::Current().scenes().UnloadSceneAsync(Constants::System::kInternetErrorScene);
        });
    }
    ShowTexts();
}

void ErrorHandler::ShowTexts() {
    const int code = static_cast<int>(GameCore::server().ErrorCode());
    const ErrorText* entry = GameCore::config().FindErrorText(code);
    // ReadErrorFile may have left the list empty, so no entry is a normal case.
    if (entry == nullptr) {
        return;
    }
    if (TopText != nullptr) {
        TopText->SetText(entry->top);
    }
    if (BodyText != nullptr) {
        BodyText->SetText(entry->body);
    }
}

}  // namespace Libs
