// The layout of the connection error scene "InternetError", loaded on top of the current scene:
// a full-screen panel above every other canvas with a title, a text and a retry button, driven by
// Libs::ErrorHandler.
#pragma once

#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

class InternetErrorScene {
public:
    // The scene's build number, after the numbered screens.
    static constexpr int kBuildIndex = 8;
    // Drawn above the screens and the window layers.
    static constexpr int kSortingOrder = 1000;

    // Builds the scene's objects into the scene being loaded.
    static void Build(Engine::Scene& scene);
    // Registers the scene under its name and number.
    static void Register(Engine::SceneManager& scenes);
};
