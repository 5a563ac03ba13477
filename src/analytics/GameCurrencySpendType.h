// Why gems or tickets were spent, as analytics reports it.
#pragma once

enum class GameCurrencySpendType : int {
    BuyChoice = 0,
    BuyDress = 1,
    BuyTattoo = 2,
    OpenEpisode = 3,
};
