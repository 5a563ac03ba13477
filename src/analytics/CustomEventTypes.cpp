/*
 * Gives the text name of an event type for logs, taken from the enumerator itself, and falls back
 * to the number for a value the switch does not list.
 */
#include "analytics/CustomEventTypes.h"

std::string CustomEventTypeName(CustomEventTypes type) {
    switch (type) {
// One argument makes both the case label and the returned text, so the two cannot drift apart. A
// new enumerator needs its own line here, or it is named by its number; leaving out a default case
// lets compilers warn about it.
#define ENCORE_EVENT_NAME(name)  \
    case CustomEventTypes::name: \
        return #name;
        ENCORE_EVENT_NAME(Loading_Start)
        ENCORE_EVENT_NAME(Loading_LoadingProgress_25)
        ENCORE_EVENT_NAME(Loading_LoadingProgress_50)
        ENCORE_EVENT_NAME(Loading_LoadingProgress_75)
        ENCORE_EVENT_NAME(Loading_BundlesLoaded)
        ENCORE_EVENT_NAME(Loading_ResourcesCached)
        ENCORE_EVENT_NAME(Game_LaunchFirstTime)
        ENCORE_EVENT_NAME(Game_Play20Min)
        ENCORE_EVENT_NAME(Game_Open)
        ENCORE_EVENT_NAME(Game_Register)
        ENCORE_EVENT_NAME(Game_SignIn)
        ENCORE_EVENT_NAME(Game_FBLink)
        ENCORE_EVENT_NAME(Game_SocialLink)
        ENCORE_EVENT_NAME(Game_BindSocial)
        ENCORE_EVENT_NAME(Game_DayStart)
        ENCORE_EVENT_NAME(Game_EpisodeOpened)
        ENCORE_EVENT_NAME(Game_EpisodeLoaded)
        ENCORE_EVENT_NAME(Game_EpisodeCompleted)
        ENCORE_EVENT_NAME(Game_SeasonCompleted)
        ENCORE_EVENT_NAME(Game_AppearanceChosen)
        ENCORE_EVENT_NAME(Game_NameChosen)
        ENCORE_EVENT_NAME(Game_TutorialComplete)
        ENCORE_EVENT_NAME(Ad_RewardStart)
        ENCORE_EVENT_NAME(Ad_RewardClick)
        ENCORE_EVENT_NAME(Ad_RewardCancel)
        ENCORE_EVENT_NAME(Ad_RewardFinish)
        ENCORE_EVENT_NAME(Ad_RewardedLoadFail)
        ENCORE_EVENT_NAME(Ad_RewardedLoadCheckFail)
        ENCORE_EVENT_NAME(Revenue_Buy)
        ENCORE_EVENT_NAME(Game_GameCurrencySpend)
        ENCORE_EVENT_NAME(Game_GameCurrencyEarned)
        ENCORE_EVENT_NAME(Gems_Spend)
        ENCORE_EVENT_NAME(Tickets_Spend)
        ENCORE_EVENT_NAME(GemForAd)
        ENCORE_EVENT_NAME(DoubleGemsForAd)
#undef ENCORE_EVENT_NAME
    }
    // Reached when no case matched, for example by a value cast from an integer: 2 is no
    // enumerator, so it gives "2".
    return std::to_string(static_cast<int>(type));
}
