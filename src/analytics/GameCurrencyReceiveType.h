// Where earned gems or tickets came from, as analytics reports it.
#pragma once

enum class GameCurrencyReceiveType : int {
    BuyShopOffer = 0,
    BuyShopItem = 1,
    GemForAd = 2,
    DoubleGem = 3,
    DailyReward = 4,
    EndOfEpisode = 5,
};
