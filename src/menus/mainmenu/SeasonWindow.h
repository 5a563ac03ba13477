// The main menu's season window: the season wheel, and for the current season its poster, day
// and episode and the button that goes on with it.
#pragma once

#include "core/windows/AWindow.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

namespace Menus {

class EpisodesWheel;
class MainMenuModel;

class SeasonWindow : public AWindow {
public:
    EpisodesWheel* episodeWheel = nullptr;
    Engine::Button* continueButton = nullptr;
    Engine::Image* poster = nullptr;
    Engine::Text* seasonText = nullptr;
    Engine::Text* dayText = nullptr;
    Engine::Text* episodeText = nullptr;
    Engine::Text* continueButtonText = nullptr;

    // Fills the wheel from the season posters bundle, loading it first when it is not there.
    void Init(MainMenuModel& model);
    bool Show() override;

private:
    void FillWheel();
    void ShowSeason();

    MainMenuModel* _model = nullptr;
};

}  // namespace Menus
