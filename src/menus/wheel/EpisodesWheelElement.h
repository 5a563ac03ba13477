// One season card of the wheel: poster, name, release state and frame. It walks a queue of
// waypoints, one after another; while n are queued it runs n times faster, so that quick rolls
// catch up instead of piling up. Position and alpha move linearly, the turn by normalised
// interpolation between the two rotations.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "backend/SeasonState.h"
#include "menus/wheel/WheelElementWaypoint.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Sprite.h"

struct SeasonConfig;

namespace Engine {
class CanvasGroup;
class Image;
class Text;
struct Prefab;
}  // namespace Engine

namespace Menus {

enum class ElementPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

class EpisodesWheelElement : public Engine::Component {
public:
    Engine::Image* seasonImage = nullptr;
    Engine::Text* seasonName = nullptr;
    Engine::Text* seasonState = nullptr;
    Engine::Image* seasonFrame = nullptr;
    Engine::CanvasGroup* group = nullptr;  // hides the card from drawing at alpha 0

    SeasonState e_seasonState = SeasonState::Ongoing;
    int seasonIndex = 0;
    std::string SeasonDatabaseName;
    ElementPosition CurrentPosition = ElementPosition::None;
    std::deque<WheelElementWaypoint> waypointQueue;
    float rotateTimer = 0.0f;
    std::optional<Engine::RoutineHandle> movingRoutine;

    // The card template (poster, name, state, frame under one group).
    static const Engine::Prefab& Template();

    // Shows season `config`: the poster "season " + number from `posters` (none when missing),
    // its name and the text of its state.
    void Init(const SeasonConfig& config,
              const std::function<Engine::SpritePtr(const std::string&)>& posters);
    // Puts the card at once where given, its widgets white at `alpha`.
    void SetupElement(const Engine::Vector3& position, const Engine::Vector3& euler, float alpha);
    // Queues `waypoint` and restarts the mover over the whole queue.
    void MoveElement(const WheelElementWaypoint& waypoint);

    float Alpha() const;

private:
    Engine::Routine Move();
    void SetAlpha(float alpha);
};

}  // namespace Menus
