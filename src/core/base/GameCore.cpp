/*
 * Forwards each accessor to its service's own Get(), which needs the complete class, hence the
 * service headers included here.
 */
#include "core/base/GameCore.h"

#include "core/base/CoroutineManager.h"
#include "core/base/EventsManager.h"
#include "core/base/UtilsManager.h"
#include "core/base/YieldsManager.h"

EventsManager& GameCore::events() {
    return EventsManager::Get();
}
UtilsManager& GameCore::utils() {
    return UtilsManager::Get();
}
YieldsManager& GameCore::yields() {
    return YieldsManager::Get();
}
CoroutineManager& GameCore::coroutines() {
    return CoroutineManager::Get();
}
