// Screen particles (the sparkle of a premium choice, flying currency) are drawn by an overlay
// camera into a texture shown on an overlay canvas above the user interface. After every scene
// load the overlay is fitted to that scene's main camera: a pixel-for-pixel orthographic view and
// a fresh texture of the screen's size.
#pragma once

#include <memory>

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

class RenderParticlesEffect : public ASingletonMonoConcrete<RenderParticlesEffect> {
public:
    static constexpr const char* kTypeName = "RenderParticlesEffect";
    // The tag that marks a scene's main camera object.
    static constexpr const char* kMainCameraTag = "MainCamera";

    struct RenderTexture {
        int width = 0;
        int height = 0;
        int depthBits = 0;
    };
    struct OverlayCamera {
        float orthographicSize = 5.0f;
        Engine::Vector3 position{};
        std::shared_ptr<RenderTexture> targetTexture;
    };
    // The image on the overlay canvas that shows the particles' texture.
    struct OverlayImage {
        std::shared_ptr<RenderTexture> texture;
        Engine::Color color = Engine::Color::Clear();
    };

    // Set in the scene: the overlay canvas object.
    Engine::GameObject* canvas = nullptr;
    OverlayCamera overlayCamera;
    OverlayImage overlayImage;

    // The overlay canvas on which screen particles are drawn (this object when none is set).
    Engine::GameObject& getCanvas() { return canvas != nullptr ? *canvas : gameObject(); }

    // Fits the overlay to `scene`'s main camera; does nothing when the scene has none.
    void FitTo(const Engine::Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Signal<Engine::Scene&, Engine::LoadSceneMode>::Token _sceneLoaded = 0;
};
