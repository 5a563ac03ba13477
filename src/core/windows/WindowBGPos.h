// Which of the window manager's two layers a window is created under.
#pragma once

enum class WindowBGPos { underAll = 0, overAll = 1 };
