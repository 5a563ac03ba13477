// Hides scene changes and story background changes behind a full-screen fader: a star wipe (the
// material's "_GradientPosition") or a fade (its "_Alpha"), animated one step per frame.
//
//   GameCore::transition().DoTransition(TransitionMode::In, TransitionMaterial::Stars, 0, 1,
//                                       false, [] { /* covered: load the next scene */ });
//   ...                                               // in the new scene:
//   GameCore::transition().DoTransition(TransitionMode::Out, TransitionMaterial::Stars, 0, 1,
//                                       true, {});
//
// The fader stays active between an In and the next Out, so the screen stays covered while a
// scene loads. Placed in a scene, the first copy detaches itself and survives scene loads; any
// later copy removes itself. Made on demand (no scene copy), it builds a plain fader of its own.
#pragma once

#include <functional>
#include <string>

#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/TransitionMaterial.h"
#include "core/base/TransitionMode.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Material.h"
#include "platform/engine/widgets/Sprite.h"

class TransitionManager : public ASingletonMonoConcrete<TransitionManager> {
public:
    static constexpr const char* kTypeName = "TransitionManager";
    // Above the windows and the blocker (WindowManager's orders), below the connection error
    // screen.
    static constexpr int kFaderSortingOrder = 800;
    static constexpr const char* kStarsParameter = "_GradientPosition";
    static constexpr const char* kFadeParameter = "_Alpha";

    TransitionManager();

    // Scene settings.
    Engine::WeakRef<Engine::Image> fader;
    TransitionMaterial defaultTransMaterial = TransitionMaterial::Stars;
    float starsStartValue = 0.0f;
    float starsEndValue = 1.0f;
    float starsTransitionTime = 1.5f;
    Engine::MaterialPtr starsMat;
    float fadeStartValue = 0.0f;
    float fadeEndValue = 1.0f;
    float fadeTransitionTime = 1.5f;
    Engine::MaterialPtr simpleMat;

    // The animation started last.
    Engine::RoutineHandle transitionRoutine;

    // Raised when a transition starts (fader shown) and when it has reached its end value.
    Engine::Signal<> onBeforeTransition;
    Engine::Signal<> onAfterTransition;

    // Starts a transition and returns at once; it runs to its end one step per frame, the first
    // step within this call. The material, parameter, duration and values come from the settings
    // of `transMaterial` (the custom values are not used by the star wipe or the fade); an unknown
    // material number is run as the default material. At the end `callback` runs after
    // onAfterTransition, and the fader is hidden at the end of that frame when `disableFader`.
    void DoTransition(TransitionMode transitionMode, TransitionMaterial transMaterial,
                      float customStartValue = 0.0f, float customEndValue = 1.0f,
                      bool disableFader = false, std::function<void()> callback = {});

    // Puts `sprite` into `image` (a background swapped while the screen is covered).
    void ChangeImage(Engine::Image* image, Engine::SpritePtr sprite);

    TransitionMaterial DefaultTransitionMaterial() const { return defaultTransMaterial; }

protected:
    void Awake() override;

private:
    // What one transition animates.
    struct Plan {
        Engine::MaterialPtr material;
        std::string parameter;
        float duration = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
    };

    Plan MakePlan(TransitionMode mode, TransitionMaterial material) const;
    // The fader, built under this object when the scene did not supply one.
    Engine::Image* EnsureFader();
    Engine::Routine Transition(Plan plan, bool disableFader, std::function<void()> callback);
};
