/*
 * Answers whether a network is reachable and forwards to the utility services, which live in their
 * own singletons. The storage field checker is the one object kept here, as a function-local
 * static.
 */
#include "core/UtilsManager.h"

#include "backend/TimeManager.h"
#include "core/AudioManager.h"
#include "core/EnumUtils.h"
#include "core/GameUpdateManager.h"
#include "core/NotificationsManager.h"
#include "core/ObjectsPool.h"
#include "core/RenderParticlesEffect.h"
#include "core/ResolutionManager.h"
#include "core/TransitionManager.h"
#include "data/CheckForStorageFields.h"
#include "menus/MainMenuUtils.h"
#include "platform/services/Network.h"

// Any kind of connection counts. This reads the reachability state and contacts no server, so true
// does not promise that a request will succeed.
bool UtilsManager::isInternetConnected() const {
    return Platform::Network::Reachability() != Platform::NetworkReachability::NotReachable;
}

ObjectsPool& UtilsManager::objects() {
    return ObjectsPool::Get();
}
AudioManager& UtilsManager::audio() {
    return AudioManager::Get();
}
RenderParticlesEffect& UtilsManager::particles() {
    return RenderParticlesEffect::Get();
}
EnumUtils& UtilsManager::enums() {
    return EnumUtils::Get();
}
TimeManager& UtilsManager::time() {
    return TimeManager::Get();
}
GameUpdateManager& UtilsManager::update() {
    return GameUpdateManager::Get();
}
MainMenuUtils& UtilsManager::menu() {
    return MainMenuUtils::Get();
}
TransitionManager& UtilsManager::transition() {
    return TransitionManager::Get();
}
NotificationsManager& UtilsManager::notif() {
    return NotificationsManager::Get();
}
ResolutionManager& UtilsManager::resolutionManager() {
    return ResolutionManager::Get();
}

CheckForStorageFields& UtilsManager::checkForStorageFields() {
    // Built on the first call and shared by every later one; it lives until the program exits.
    static CheckForStorageFields completion;
    return completion;
}
