// The character builder scene (number 4) as the editor would have placed it: the dressing-room
// background, the heroine's figure with her tattoo spots, the carousel arrows and the Choose
// button, the hair colour buttons and the colour picker (a palette of swatches), the tattoo
// picker, the price badge, Confirm and Back, the name field and Finish, the gem counter, the
// not-enough-gems panel, the shop and the starter-pack panel, the look-confirmed effect, and
// the two animators: the global one, whose states (named like the steps) show each step's
// widgets, and the slide animator, whose slides move the carousels.
#pragma once

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Customisation {

class CharacterBuilderScene {
public:
    static constexpr int kBuildIndex = 4;
    static constexpr const char* kName = "CharacterBuilder";
    // The hair colours of the colour buttons, by hex digits (also their object names).
    struct HairColour {
        const char* hex;
        const char* name;
    };

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);
};

}  // namespace Customisation
