// The registry of the utility services, itself a plain service of GameCore. Like GameCore's,
// every accessor creates its service on first use and never returns nothing.
#pragma once

#include "core/base/ASingleton.h"

class AudioManager;
class CheckForStorageFields;
class EnumUtils;
class GameUpdateManager;
class MainMenuUtils;
class NotificationsManager;
class ObjectsPool;
class RenderParticlesEffect;
class ResolutionManager;
class TimeManager;
class TransitionManager;

class UtilsManager : public ASingleton<UtilsManager> {
public:
    // True unless the platform reports the network as not reachable.
    bool isInternetConnected() const;
    ObjectsPool& objects();
    AudioManager& audio();
    RenderParticlesEffect& particles();
    EnumUtils& enums();
    TimeManager& time();
    GameUpdateManager& update();
    MainMenuUtils& menu();
    // The same instance as GameCore::transition().
    TransitionManager& transition();
    NotificationsManager& notif();
    ResolutionManager& resolutionManager();
    // Stateless: it works on PlayerInfo's storage.
    CheckForStorageFields& checkForStorageFields();
};
