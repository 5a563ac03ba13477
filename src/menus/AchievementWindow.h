// The gallery of memories: an entry for every record of the gallery bundle, on the page of its
// season (seasons 1 and 2 share the first page, season 3 has the second), unlocked once the story
// has shown its illustration. Two buttons switch the pages; an unlocked entry opens in the large
// view. Entries exist only while the window is open and come from the object pool.
#pragma once

#include <vector>

#include "core/windows/AWindow.h"
#include "platform/engine/Color.h"
#include "platform/engine/Prefab.h"

namespace Engine {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace Engine

class AchievementElement;

class AchievementWindow : public AWindow {
public:
    std::vector<Engine::GameObject*> AchievmentContentSeasons;
    std::vector<Engine::Button*> seasonChangeButtons;
    std::vector<Engine::Text*> seasonChangeButtonTexts;
    Engine::Color activeColor = Engine::Color{0.95f, 0.55f, 0.7f, 1.0f};
    Engine::Color unactiveColor = Engine::Color{0.5f, 0.5f, 0.55f, 1.0f};
    Engine::ScrollRect* scrollRect = nullptr;
    const Engine::Prefab* achievementElementTemplate = nullptr;
    Engine::GameObject* achievmentElementWindow = nullptr;
    Engine::Image* achievmentElementImage = nullptr;
    Engine::Text* achievmentElementTitle = nullptr;
    std::vector<AchievementElement*> currentAchievments;
    // The page shown, an index into AchievmentContentSeasons.
    int currentPage = 0;

    // Reads the records, wires the page buttons and opens on the current season's page. Show
    // runs it the first time the window opens.
    void Init();
    // Shows the page of season `season`: the first for seasons 1 and 2, then one per season;
    // a season past the last page shows the last page.
    void ChangeSeasonViewport(int season);
    void SetButtonsState(int index);
    // The page of `season` among `pages` pages.
    static int PageOfSeason(int season, int pages);

    bool Show() override;
    void Close() override;
    void SetCurrentAchievment(AchievementElement& element);

    static Engine::Prefab MakePrefab();

private:
    bool _initialized = false;
    void FillEntries();
    void ClearEntries();
};
