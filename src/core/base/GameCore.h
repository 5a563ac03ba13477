// The registry of the game's global services. Every accessor hands out the one instance of its
// service, creating it on first use: plain services through ASingleton, component services
// through ASingletonMonoConcrete (an object that survives scene loads). An accessor never returns
// nothing.
//
// Include the header of the service you use; this one only declares them. Each accessor is
// defined beside its service (the registry's own layer defines those of core/base here), so the
// registry depends on no subsystem, and a caller that reaches a service of a layer above its own
// neither compiles against the include rules nor links.
#pragma once

class AdsManager;
class AchievementManager;
class AnalyticsManager;
class ConfigurationManager;
class CoroutineManager;
class DownloadedContentManager;
class EventsManager;
class FacebookManager;
class InitAppleAuth;
class LocalSaveManager;
class NewBundlesManager;
class NewInternetManager;
class PlayerInfo;
class SocialAuth;
class SpecialDealManager;
class TransitionManager;
class UtilsManager;
class WindowManager;
class YieldsManager;

class GameCore {
public:
    static WindowManager& windowManager();
    static SpecialDealManager& specialDealManager();
    static EventsManager& events();
    static UtilsManager& utils();
    static SocialAuth& social();
    static FacebookManager& fb();
    static InitAppleAuth& apple();
    static AdsManager& ads();
    static AchievementManager& achievements();
    static YieldsManager& yields();
    static AnalyticsManager& analytics();
    static TransitionManager& transition();
    static ConfigurationManager& config();
    static PlayerInfo& playerInfo();
    static NewInternetManager& server();
    static NewBundlesManager& bundles();
    static CoroutineManager& coroutines();
    // The file store held by the persistent "LocalSaveManager" object.
    static LocalSaveManager& localSaveManager();
    static DownloadedContentManager& loadedContentManager();
};
