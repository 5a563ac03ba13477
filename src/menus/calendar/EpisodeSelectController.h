// The picker of one calendar day: its three episode tiles, the chosen tile's poster and title,
// and what the play button offers for it (play, replay, or nothing while locked). The chosen
// episode is process-wide, so that the menu opens on the episode picked last.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Menus {

class EpisodeSelectController : public Engine::Component {
public:
    static constexpr const char* kPassedTag = "passed";
    static constexpr const char* kLockedTag = "locked";

    std::array<Engine::Button*, 3> episodeButtons{};
    std::array<Engine::Image*, 3> posters{};
    // Title and description of each tile, coloured as the tile is chosen or not.
    std::array<std::array<Engine::Text*, 2>, 3> tileTexts{};
    Engine::Image* choosenEpisodePoster = nullptr;
    Engine::Text* choosenEpisodeText = nullptr;
    Engine::Text* completedText = nullptr;
    Engine::GameObject* lockedPanel = nullptr;
    Engine::GameObject* passedPanel = nullptr;
    Engine::GameObject* playButtonObject = nullptr;
    Engine::GameObject* playIconObject = nullptr;
    Engine::GameObject* replayIconObject = nullptr;
    Engine::GameObject* ticket = nullptr;
    // 0: not chosen, 1: chosen.
    std::array<Engine::Color, 2> ActiveDeactiveColors{Engine::Color{0.6f, 0.6f, 0.6f, 1.0f},
                                                      Engine::Color::White()};
    // Decides whether the ticket icon shows for the episode just chosen.
    std::function<void(Engine::GameObject& ticket)> updateTicketState;

    // The episode chosen last on any day page; 0 when none was.
    static int& SelectedEpisode();

    // True once the tiles are wired: the page has started.
    bool Ready() const { return _ready; }
    // Chooses episode `episodeNumber` on tile `buttonIndex`.
    void OnEpisodeSelectButtonClick(int episodeNumber, int buttonIndex);
    void SetButtonState(bool active, int buttonIndex);
    // The announcing page: no ticket, play button or title; the text in the passed panel.
    void SetAnnounce(const std::string& text);

protected:
    void Start() override;

private:
    void SetChoosenEpisodeInfo(const std::string& tag);

    bool _ready = false;
};

}  // namespace Menus
