// The currencies of the economy. The numbers are stored and compared, so they never change.
// WTFError is what a reward of neither kind reports.
#pragma once

enum class Currency : int {
    Gems = 10,
    Tickets = 20,
    WTFError = 666,
};
