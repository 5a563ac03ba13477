// The season wheel: a vertical ring of season cards with five visible slots; the card in the
// middle slot is the chosen season. With fewer than five seasons every season has two cards, so
// that the slots stay filled. Rolling down brings the card below the middle into it, rolling up
// the one above; the play button is off while the middle season is coming soon.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/wheel/WheelElementWaypoint.h"
#include "platform/engine/Component.h"
#include "platform/engine/widgets/Sprite.h"

struct SeasonConfig;

namespace Engine {
class Button;
class GameObject;
}  // namespace Engine

namespace Menus {

class EpisodesWheelElement;

enum class RollDirection { Up = 0, Down = 1 };

class EpisodesWheel : public Engine::Component {
public:
    Engine::Vector3 highestPosition{0.0f, 300.0f, 0.0f};
    Engine::Vector3 highPosition{0.0f, 150.0f, 0.0f};
    Engine::Vector3 middlePosition{0.0f, 0.0f, 0.0f};
    Engine::Vector3 lowPosition{0.0f, -150.0f, 0.0f};
    Engine::Vector3 lowestPosition{0.0f, -300.0f, 0.0f};
    Engine::Vector3 highestEuler{-50.0f, 0.0f, 0.0f};
    Engine::Vector3 highEuler{-25.0f, 0.0f, 0.0f};
    Engine::Vector3 middleEuler{0.0f, 0.0f, 0.0f};
    Engine::Vector3 lowEuler{25.0f, 0.0f, 0.0f};
    Engine::Vector3 lowestEuler{50.0f, 0.0f, 0.0f};
    float timeToMovePlanes = 1.0f;
    Engine::GameObject* episodesWheelHolder = nullptr;
    Engine::Button* playButton = nullptr;
    // The sprites of the season posters bundle, by name ("season 3"); may return none.
    std::function<Engine::SpritePtr(const std::string&)> posters;

    // Builds the ring for `seasons` (in season order) with `currentSeason`'s card in the middle.
    void Init(int currentSeason, const std::vector<const SeasonConfig*>& seasons);

    EpisodesWheelElement* GetMiddleEpisode() const;
    void RollUp();
    void RollDown();
    // Rolls by the nearest whole number of slots to `multiplier` (halves to even): negative
    // values roll up, positive ones down.
    void RollWheelWithSwipe(float multiplier);
    void RollWheelWithButton(RollDirection direction);
    void SetElementsPositions();
    void CheckForSeasonState();

    const std::vector<EpisodesWheelElement*>& listOfElements() const { return _ring; }

private:
    void BuildWaypoints();
    EpisodesWheelElement* At(int offset) const;

    std::vector<EpisodesWheelElement*> _ring;  // Next is the following entry, wrapping round
    int _middle = 0;
    WheelElementWaypoint _highestPoint;
    WheelElementWaypoint _highPoint;
    WheelElementWaypoint _middlePoint;
    WheelElementWaypoint _lowPoint;
    WheelElementWaypoint _lowestPoint;
};

}  // namespace Menus
