// The sandbox ad provider's ad on screen: while it shows an ad, a full-screen overlay over
// everything counts down its seconds, with a button that closes it (before the end: a skipped ad).
#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

class SandboxAdOverlay : public Engine::Component {
public:
    static constexpr int kSortingOrder = 900;

    // Makes the overlay's persistent object once (it survives scene loads).
    static void Create();

protected:
    void Update(float deltaSeconds) override;

private:
    Engine::GameObject* _overlay = nullptr;
    Engine::Text* _countdown = nullptr;
};
