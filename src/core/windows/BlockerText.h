// The texts the blocking overlay can show while the game waits.
#pragma once

enum class BlockerText {
    Processing = 0,
    LoadingUser = 1,
    DownloadingPosters = 2,
    DownloadingMemories = 3
};
