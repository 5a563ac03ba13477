// What entering the main menu needs from the content layer: whether the current season's posters
// bundle is already loaded, loading it behind the blocking overlay, and recording it as loaded.
// The content layer installs its implementation with MainMenuState::SetPostersLoader.
#pragma once

#include <functional>

struct SeasonConfig;

class PostersLoader {
public:
    virtual ~PostersLoader() = default;

    virtual bool IsPostersLoaded(const SeasonConfig& season) = 0;
    virtual void ShowBlocker() = 0;
    virtual void HideBlocker() = 0;
    // Loads the season's posters bundle and calls `done` once it is loaded; on failure `done` is
    // never called (the blocker stays up and the request layer shows the connection error).
    virtual void LoadPosters(const SeasonConfig& season, std::function<void()> done) = 0;
    virtual void RecordPostersLoaded(const SeasonConfig& season) = 0;
};
