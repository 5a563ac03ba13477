/*
 * Answers the network question from the platform's reachability and forwards the accessors defined
 * here to each service's own Get(), so the registry holds no instances and has no lifetime of its
 * own to manage.
 */
#include "core/base/UtilsManager.h"

#include "core/base/AudioManager.h"
#include "core/base/EnumUtils.h"
#include "core/base/GameUpdateManager.h"
#include "core/base/ResolutionManager.h"
#include "platform/services/Network.h"

bool UtilsManager::isInternetConnected() const {
    return Platform::Network::Reachability() != Platform::NetworkReachability::NotReachable;
}

AudioManager& UtilsManager::audio() {
    return AudioManager::Get();
}
EnumUtils& UtilsManager::enums() {
    return EnumUtils::Get();
}
GameUpdateManager& UtilsManager::update() {
    return GameUpdateManager::Get();
}
ResolutionManager& UtilsManager::resolutionManager() {
    return ResolutionManager::Get();
}
