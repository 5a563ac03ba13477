// The two currencies of the economy. The numbers are stored and compared, so they never change.
#pragma once

enum class Currency : int {
    Gems = 10,
    Tickets = 20,
};
