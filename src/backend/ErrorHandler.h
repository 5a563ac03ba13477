// The component of the connection error scene "InternetError": when it starts it shows the
// remote texts for the request queue's current error code and makes the retry button close the
// scene. A code without texts leaves the texts as placed in the scene.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

namespace Libs {

class ErrorHandler : public Engine::Component {
public:
    Engine::Text* TopText = nullptr;
    Engine::Text* BodyText = nullptr;
    Engine::Button* RetryButton = nullptr;

protected:
    void Start() override;

private:
    void ShowTexts();
};

}  // namespace Libs
