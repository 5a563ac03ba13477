// The sandbox store's confirmation sheet on screen: while the sandbox store asks to confirm a
// purchase, a sheet over everything (the blocker too) names the product and its price, with Buy and
// Cancel. A real store draws its own sheet; this one is drawn like any window.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

class SandboxStoreSheet : public Engine::Component {
public:
    static constexpr int kSortingOrder = 800;

    // Makes the sheet's persistent object once (it survives scene loads).
    static void Create();

protected:
    void Update(float deltaSeconds) override;

private:
    Engine::GameObject* _sheet = nullptr;
    Engine::Text* _product = nullptr;
};
