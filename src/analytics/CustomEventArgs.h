// Keys of the data of a custom event. The texts are what senders look values up by.
#pragma once

namespace CustomEventArgs {

inline constexpr const char* USER_ID = "USER_ID";
// A boolean. EventAnalyticsSender forwards a purchase only when this is present and true.
inline constexpr const char* SUCCESS = "SUCCESS";
// The text has ITEM in it and the constant does not, as with the next two keys. Use the constants,
// since a key typed from the constant's name would find nothing.
inline constexpr const char* REVENUE_SUMM = "REVENUE_ITEM_SUMM";
inline constexpr const char* REVENUE_SUMM_USD = "REVENUE_ITEM_SUMM_USD";
inline constexpr const char* REVENUE_CURRENCY = "REVENUE_ITEM_CURRENCY";
inline constexpr const char* CURRENCY = "CURRENCY";
inline constexpr const char* REVENUE_TRANSACTION = "REVENUE_TRANSACTION";
inline constexpr const char* REVENUE_ITEM_ID = "REVENUE_ITEM_ID";
inline constexpr const char* REVENUE_ITEM_COUNT = "REVENUE_ITEM_COUNT";
inline constexpr const char* REVENUE_LAST_BUY_TIME = "REVENUE_LAST_BUY_TIME";
inline constexpr const char* REVENUE_PURCHASE_NUMBER = "REVENUE_PURCHASE_NUMBER";
inline constexpr const char* AD_REWARD = "AD_REWARD";
inline constexpr const char* SOCIAL_ID = "SOCIAL_ID";
inline constexpr const char* SOCIAL_PLATFORM = "SOCIAL_PLATFORM";
inline constexpr const char* SEASON_NAME = "SEASON_NAME";
// In a currency spend, the presence of this key tells EventAnalyticsSender that episode and item
// follow.
inline constexpr const char* SEASON_NUMBER = "SEASON_NUMBER";
inline constexpr const char* EPISODE_NUMBER = "EPISODE_NUMBER";
inline constexpr const char* CHARACTER_NAME = "CHARACTER_NAME";
// Holds the number of the Currency value, not its name; the spend and earn types are stored as
// numbers too.
inline constexpr const char* GAME_CURRENCY_TYPE = "GAME_CURRENCY_TYPE";
inline constexpr const char* GAME_CURRENCY_SPEND_TYPE = "GAME_CURRENCY_SPEND_TYPE";
inline constexpr const char* GAME_CURRENCY_EARN_TYPE = "GAME_CURRENCY_EARN_TYPE";
inline constexpr const char* GAME_CURRENCY_AMOUNT = "GAME_CURRENCY_AMOUNT";
inline constexpr const char* GAME_ITEM_ID = "GAME_ITEM_ID";
inline constexpr const char* GEMS = "GEMS";
inline constexpr const char* TICKETS = "TICKETS";
// An integer in whole seconds. EventAnalyticsSender drops a mapped event without it.
inline constexpr const char* TIME = "TIME";

}  // namespace CustomEventArgs
