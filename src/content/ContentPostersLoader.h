// The main menu's posters step over the real content layer: the downloaded-content record says
// whether the season's posters bundle is loaded, the blocker shows "downloading posters" while
// the bundle manager loads it, and the record is told once it has.
#pragma once

#include <functional>

#include "content/PostersLoader.h"

class ContentPostersLoader : public PostersLoader {
public:
    bool IsPostersLoaded(const SeasonConfig& season) override;
    void ShowBlocker() override;
    void HideBlocker() override;
    void LoadPosters(const SeasonConfig& season, std::function<void()> done) override;
    void RecordPostersLoaded(const SeasonConfig& season) override;
};
