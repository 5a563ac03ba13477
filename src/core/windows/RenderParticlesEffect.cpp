/*
 * Refits the particle overlay whenever a scene loads while this component is enabled. OnEnable
 * subscribes and keeps the token that OnDisable needs to unsubscribe. Each load leads to FitTo,
 * which looks for an active main camera in the scene and leaves the overlay as it was when there
 * is none.
 */
#include "core/windows/RenderParticlesEffect.h"

#include "core/base/UtilsManager.h"
#include "platform/engine/GameObject.h"

namespace {

// Searches depth first and stops at the first match. An object that fails the test still has its
// children searched.
bool HasTagBelow(const Engine::GameObject& object, std::string_view tag) {
    if (object.tag == tag && !object.destroyed() && object.activeInHierarchy()) {
        return true;
    }
    for (const Engine::GameObject* child : object.children()) {
        if (HasTagBelow(*child, tag)) {
            return true;
        }
    }
    return false;
}

bool HasMainCamera(const Engine::Scene& scene) {
    for (const Engine::GameObject* root : scene.rootObjects()) {
        if (HasTagBelow(*root, RenderParticlesEffect::kMainCameraTag)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void RenderParticlesEffect::OnEnable() {
    _sceneLoaded = Engine::Current().scenes().sceneLoaded.Add(
        [this](Engine::Scene& scene, Engine::LoadSceneMode) { FitTo(scene); });
}

void RenderParticlesEffect::OnDisable() {
    Engine::Current().scenes().sceneLoaded.Remove(_sceneLoaded);
    _sceneLoaded = 0;
}

void RenderParticlesEffect::FitTo(const Engine::Scene& scene) {
    if (!HasMainCamera(scene)) {
        return;
    }
    // The main camera renders the whole screen, so its pixel size is the screen's.
    const Engine::Vector2 screen = Engine::Current().screenSize;
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    // Half the height makes one unit equal one pixel: a 1920 by 1080 screen gives size 540 and
    // position (960, 540, -15).
    overlayCamera.orthographicSize = static_cast<float>(height) / 2.0f;
    overlayCamera.position =
        Engine::Vector3{static_cast<float>(width / 2), static_cast<float>(height / 2), -15.0f};
    auto texture = std::make_shared<RenderTexture>(RenderTexture{width, height, 32});
    // Camera and image must share this one texture, or the image would not show what the camera
    // draws.
    overlayCamera.targetTexture = texture;
    overlayImage.texture = texture;
    overlayImage.color = Engine::Color::White();
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
RenderParticlesEffect& UtilsManager::particles() {
    return RenderParticlesEffect::Get();
}
