/*
 * Builds season cards and moves them between the wheel's places. MoveElement appends a waypoint
 * and restarts Move, which walks the queue frame by frame and writes position, turn and alpha to
 * the card. The two share waypointQueue and rotateTimer, the move time still to be spent over the
 * whole queue, from which a restarted mover works out how far the front waypoint has come.
 */
#include "menus/wheel/EpisodesWheelElement.h"

#include <algorithm>

#include "backend/SeasonConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

namespace Menus {

namespace {

// The widgets are made once per card and their addresses kept in the component; seasonFrame stays
// null here, which is why the setters below test each widget before using it.
void BuildCard(Engine::GameObject& root) {
    root.AddComponent<Engine::RectTransform>().size = {700.0f, 110.0f};
    auto& element = root.AddComponent<EpisodesWheelElement>();
    element.group = &root.AddComponent<Engine::CanvasGroup>();
    auto& image = Ui::ScreenLayout::Placed("SeasonImage", root, {-300.0f, 0.0f}, {90, 90})
                      .AddComponent<Engine::Image>();
    image.raycastTarget = false;
    element.seasonImage = &image;
    element.seasonName = &Ui::ScreenLayout::Label("SeasonName", root, {0.0f, 0.0f}, "");
    element.seasonState = &Ui::ScreenLayout::Label("SeasonState", root, {280.0f, 0.0f}, "");
    // No frame image: the terminal draws none, and a blank one would only add a line.
}

}  // namespace

const Engine::Prefab& EpisodesWheelElement::Template() {
    static const Engine::Prefab prefab{"SeasonElement", BuildCard};
    return prefab;
}

void EpisodesWheelElement::Init(
    const SeasonConfig& config,
    const std::function<Engine::SpritePtr(const std::string&)>& posters) {
    // An empty std::function throws when called, so a card without a poster source keeps the
    // sprite it has.
    if (seasonImage != nullptr && posters) {
        seasonImage->sprite = posters("season " + std::to_string(config.seasonNumber));
    }
    if (seasonName != nullptr) {
        seasonName->SetText(config.seasonName);
    }
    if (seasonState != nullptr) {
        // A state with no entry in the dictionary leaves the label blank instead of failing.
        const auto text = config.seasonStateDict.find(config.seasonState);
        seasonState->SetText(text != config.seasonStateDict.end() ? text->second : "");
    }
    e_seasonState = config.seasonState;
    seasonIndex = config.seasonNumber;
    SeasonDatabaseName = config.seasonDatabaseName;
}

void EpisodesWheelElement::SetupElement(const Engine::Vector3& position,
                                        const Engine::Vector3& euler, float alpha) {
    gameObject().transform.localPosition = position;
    gameObject().transform.localEulerAngles = euler;
    SetAlpha(alpha);
}

void EpisodesWheelElement::SetAlpha(float alpha) {
    const Engine::Color colour{1.0f, 1.0f, 1.0f, alpha};
    for (Engine::Image* image : {seasonImage, seasonFrame}) {
        if (image != nullptr) {
            image->color = colour;
        }
    }
    for (Engine::Text* text : {seasonName, seasonState}) {
        if (text != nullptr) {
            text->SetColor(colour);
        }
    }
    if (group != nullptr) {
        group->alpha = alpha;
    }
}

// Reads back what SetAlpha last wrote to the poster; a card without a poster counts as fully
// visible.
float EpisodesWheelElement::Alpha() const {
    return seasonImage != nullptr ? seasonImage->color.a : 1.0f;
}

void EpisodesWheelElement::MoveElement(const WheelElementWaypoint& waypoint) {
    waypointQueue.push_back(waypoint);
    // Adds this move's seconds to the time left; Move takes them off again as frames pass.
    rotateTimer += waypoint.rotateTime;
    if (movingRoutine) {
        StopCoroutine(*movingRoutine);
    }
    movingRoutine = StartCoroutine(Move());
}

Engine::Routine EpisodesWheelElement::Move() {
    Engine::Transform& transform = gameObject().transform;
    while (!waypointQueue.empty()) {
        const WheelElementWaypoint target = waypointQueue.front();
        const Engine::Vector3 startPosition = transform.localPosition;
        const Engine::Quaternion startRotation =
            Engine::Quaternion::FromEuler(transform.localEulerAngles);
        const Engine::Quaternion endRotation = Engine::Quaternion::FromEuler(target.targetRotation);
        const float startAlpha = Alpha();
        const float time = target.rotateTime;
        const float queued = static_cast<float>(waypointQueue.size());
        // Time already spent on this waypoint by a mover that was restarted.
        float elapsed = time * queued - rotateTimer;
        while (elapsed < time) {
            const float t = std::clamp(elapsed / time, 0.0f, 1.0f);
            transform.localPosition = startPosition + (target.targetPosition - startPosition) * t;
            transform.localEulerAngles =
                Engine::Quaternion::Nlerp(startRotation, endRotation, t).ToEuler();
            SetAlpha(startAlpha + t * (target.targetAlpha - startAlpha));
            co_await Engine::NextFrame{};
            // The same scaled step goes to both counters, which keeps them in agreement. Being
            // taken per waypoint, queued drops back as the queue shortens.
            const float step = Engine::Current().deltaTime() * queued;
            elapsed += step;
            rotateTimer -= step;
        }
        // The loop ends without drawing t = 1, so the card is set exactly on its target here.
        SetupElement(target.targetPosition, target.targetRotation, target.targetAlpha);
        waypointQueue.pop_front();
    }
    // The last frame usually overshoots and leaves a small negative rest; without clearing it, the
    // next move would start partly done.
    rotateTimer = 0.0f;
    movingRoutine.reset();
}

}  // namespace Menus
