// Screen transitions; see TransitionManager.h.
#include "core/windows/TransitionManager.h"

#include <utility>
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"

#include "core/base/GameObjectExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "ui/Ease.h"

namespace {

// An enum read from content can hold a number that matches none of its names, so the value is
// tested before use.
bool IsKnown(TransitionMaterial material) {
    return material == TransitionMaterial::Stars || material == TransitionMaterial::Fade;
}

}  // namespace

TransitionManager::TransitionManager()
    : starsMat(std::make_shared<Engine::Material>("Stars")),
      simpleMat(std::make_shared<Engine::Material>("Fade")) {}

void TransitionManager::Awake() {
    // A duplicate must stop here, before it is detached and made persistent.
    if (GameObjectExtensions::DestroyIfSingletonExist(*this)) {
        return;
    }
    gameObject().SetParent(nullptr);
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void TransitionManager::DoTransition(TransitionMode transitionMode,
                                     TransitionMaterial transMaterial, float customStartValue,
                                     float customEndValue, bool disableFader,
                                     std::function<void()> callback) {
    // The plan copies its times and values now, so later changes to the settings do not affect a
    // transition already under way.
    Plan plan = MakePlan(transitionMode, transMaterial);
    transitionRoutine =
        StartCoroutine(Transition(std::move(plan), disableFader, std::move(callback)));
}

void TransitionManager::ChangeImage(Engine::Image* image, Engine::SpritePtr sprite) {
    if (image == nullptr) {
        return;
    }
    image->sprite = std::move(sprite);
}

TransitionManager::Plan TransitionManager::MakePlan(TransitionMode mode,
                                                    TransitionMaterial material) const {
    if (!IsKnown(material)) {
        // Authored content carries the number; a bad one still hides the change.
        material = IsKnown(defaultTransMaterial) ? defaultTransMaterial : TransitionMaterial::Stars;
    }
    const bool out = mode == TransitionMode::Out;
    if (material == TransitionMaterial::Stars) {
        // Uncovering carries the wipe on past its end by the same distance.
        const float range = starsEndValue - starsStartValue;
        return Plan{starsMat, kStarsParameter, starsTransitionTime,
                    out ? starsEndValue : starsStartValue,
                    out ? starsEndValue + range : starsEndValue};
    }
    return Plan{simpleMat, kFadeParameter, fadeTransitionTime, out ? fadeEndValue : fadeStartValue,
                out ? fadeStartValue : fadeEndValue};
}

// The cover is made on first use and again if it has been destroyed, since only a weak reference
// is kept.
Engine::Image* TransitionManager::EnsureFader() {
    if (Engine::Image* image = fader.Get()) {
        return image;
    }
    Engine::GameObject& object = Engine::Current().CreateObject("Fader", &gameObject());
    // A cover while the screen changes: it takes the presses but says nothing.
    Engine::WidgetRole::Mark(object, Engine::Role::Decoration);
    // A cover over the screens and their windows; the connection error screen stays above it.
    object.AddComponent<Engine::Canvas>().sortingOrder = kFaderSortingOrder;
    // Kept inactive until Transition has given the image its material, so the cover does not show
    // before then.
    object.SetActive(false);
    Engine::Image& image = object.AddComponent<Engine::Image>();
    fader.Reset(&image);
    return &image;
}

Engine::Routine TransitionManager::Transition(Plan plan, bool disableFader,
                                              std::function<void()> callback) {
    float elapsed = 0.0f;
    if (Engine::Image* image = EnsureFader()) {
        image->material = plan.material;
        image->gameObject().SetActive(true);
    }
    onBeforeTransition();
    // A duration of zero or less skips the loop, so nothing is divided by it and the end value is
    // set at once.
    while (elapsed < plan.duration) {
        // Progress is taken before time is added, so the first step writes exactly the start
        // value. With a duration of 0.5 and frames of 0.2, p is 0, 0.4 and 0.8; elapsed then
        // reaches 0.6 and the loop ends.
        const float p = Ease::Do(elapsed / plan.duration, EaseType::linear, 1);
        if (plan.material) {
            plan.material->SetFloat(plan.parameter, plan.start + p * (plan.end - plan.start));
        }
        elapsed += Engine::Current().deltaTime();
        co_await Engine::NextFrame{};
    }
    // The loop stops short of p = 1, so the exact end value is written here.
    if (plan.material) {
        plan.material->SetFloat(plan.parameter, plan.end);
    }
    onAfterTransition();
    if (callback) {
        callback();
    }
    // The cover stays up for the rest of the frame in which the callback changed the screen.
    co_await Engine::WaitForEndOfFrame{};
    if (!disableFader) {
        co_return;
    }
    // Looked up again rather than kept from the start, because the cover may have been destroyed
    // during the waits.
    if (Engine::Image* image = fader.Get()) {
        image->gameObject().SetActive(false);
    }
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
TransitionManager& GameCore::transition() {
    return TransitionManager::Get();
}
// Both registries hand out the same instance, so they share one cover and one pair of materials.
TransitionManager& UtilsManager::transition() {
    return TransitionManager::Get();
}
