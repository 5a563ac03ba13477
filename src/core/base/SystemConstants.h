// Scene numbers (the build order of the scenes) and the names of the scenes loaded by name on top
// of the current one. The numbers are part of the build and are compared, so they never change.
#pragma once

namespace Constants::System {

enum class Scene {
    GameManager = 0,
    Preloader = 1,
    MainMenu = 2,
    EpisodePlayer = 3,
    CharacterBuilder = 4,
    GlobalScreen = 5,
    DressingUp = 6,
    CharacterChanger = 7,
};

// The version the settings show.
inline constexpr const char* kAppVersion = "1.0.0";

inline constexpr const char* kCharacterChangerScene = "CharacterChanger";
inline constexpr const char* kInternetErrorScene = "InternetError";
// The persistent scene-0 object that holds the application object and the player.
inline constexpr const char* kGameManagerObject = "GameManager";

}  // namespace Constants::System
