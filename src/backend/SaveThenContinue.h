// Saves the player's document behind the "Processing" blocker and goes on once the backend has
// it: the screens that leave after a save (the builder's finish, dressing up, the main menu's
// replay, the hub) all go through here.
//
// An upload the request queue drops (no network: it never calls back, and its observers bring up
// the connection error screen) would leave the blocker up for good. Instead the blocker closes,
// and when the player dismisses the error screen (its retry) the save is made again, blocker and
// all, as often as it takes. An upload that was queued keeps its place in the queue across
// failures and goes on when it is answered.
#pragma once

#include <functional>

class SaveThenContinue {
public:
    // Saves now and runs `onSaved` once, after the backend answered the upload. The caller
    // makes sure what `onSaved` touches outlives the wait (capture the player, not the screen).
    static void Start(std::function<void()> onSaved);
};
