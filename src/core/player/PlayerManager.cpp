/*
 * Looks the manager up by object name on each call and caches nothing, so the answer follows the
 * objects present at that moment.
 */
#include "core/player/PlayerManager.h"

#include "core/base/SystemConstants.h"
#include "platform/engine/Engine.h"

namespace Managers::PlayerManager {

PlayerManager* PlayerManager::FromGameManager() {
    Engine::GameObject* gameManager = Engine::Current().Find(Constants::System::kGameManagerObject);
    return gameManager != nullptr ? gameManager->GetComponent<PlayerManager>() : nullptr;
}

}  // namespace Managers::PlayerManager
