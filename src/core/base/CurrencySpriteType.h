// Which currency icon a flying reward icon shows.
#pragma once

enum class CurrencySpriteType {
    Diamond = 0,
    Ticket = 1,
};
