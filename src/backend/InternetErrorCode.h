// The connection state the request queue reports to its observers; the connection error screen
// shows the remote texts of this number.
#pragma once

enum class InternetErrorCode {
    InternetIsNotConnected = 0,
    ServerIsNotResponding = 3,
};
