// The connection state the request queue reports to its observers; the connection error screen
// shows the remote texts of this number.
#pragma once

enum class InternetErrorCode {
    InternetIsNotConnected = 0,
    ServerIsNotResponding = 3,
    // The content server lacks a bundle the configuration names (the start-up's last check).
    ContentIsMissing = 5,
};
