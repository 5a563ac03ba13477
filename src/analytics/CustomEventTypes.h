// The custom events the analytics hub hands to its senders. The numbers are part of the
// vocabulary shared with the analytics dashboards, so they never change.
#pragma once

#include <string>

enum class CustomEventTypes : int {
    Loading_Start = 10001,
    Loading_LoadingProgress_25 = 10002,
    Loading_LoadingProgress_50 = 10003,
    Loading_LoadingProgress_75 = 10004,
    Loading_BundlesLoaded = 10005,
    Loading_ResourcesCached = 10006,
    Game_LaunchFirstTime = 1,
    Game_Play20Min = 3,
    Game_Open = 5,
    Game_Register = 7,
    Game_SignIn = 10,
    Game_FBLink = 15,
    Game_SocialLink = 20,
    Game_BindSocial = 30,
    Game_DayStart = 35,
    Game_EpisodeOpened = 100,
    Game_EpisodeLoaded = 105,
    Game_EpisodeCompleted = 110,
    Game_SeasonCompleted = 150,
    Game_AppearanceChosen = 200,
    Game_NameChosen = 210,
    Game_TutorialComplete = 220,
    Ad_RewardStart = 221,
    Ad_RewardClick = 222,
    Ad_RewardCancel = 223,
    Ad_RewardFinish = 224,
    Ad_RewardedLoadFail = 225,
    Ad_RewardedLoadCheckFail = 226,
    Revenue_Buy = 227,
    Game_GameCurrencySpend = 228,
    Game_GameCurrencyEarned = 229,
    Gems_Spend = 230,
    Tickets_Spend = 231,
    GemForAd = 232,
    DoubleGemsForAd = 233,
};

// The enumerator's name ("Game_EpisodeOpened"), or its number for a value outside the list.
std::string CustomEventTypeName(CustomEventTypes type);
