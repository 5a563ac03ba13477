// The global screen scene's layout.
#include "menus/GlobalScreenScene.h"

#include <string>

#include "core/windows/WindowManager.h"
#include "menus/GlobalScreenManager.h"
#include "menus/GlobalScreenView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/LayoutGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "ui/ScreenLayout.h"

namespace Model::Scenes {
namespace {

using Engine::GameObject;
using Ui::ScreenLayout;

constexpr Engine::Vector2 kFigureSize{600.0f, 900.0f};
constexpr Engine::Vector2 kCircleSize{240.0f, 240.0f};
// Three circles of 240 with two gaps of 40 take 800 of the 1000.
constexpr Engine::Vector2 kRowSize{1000.0f, 260.0f};

Engine::Image& MakeImage(const char* name, GameObject& parent) {
    return Engine::Current().CreateObject(name, &parent).AddComponent<Engine::Image>();
}

// Child 0: the kind, clickable, labelled with the character; child 1: the portrait.
Engine::Prefab CircleButton() {
    // The lambda is the recipe for one button. GlobalScreenView::MakeButton instantiates it per
    // entry and then sets the name, tag, sprites, caption and click handler.
    return {"CircleButton", [](GameObject& root) {
                root.AddComponent<Engine::RectTransform>().size = kCircleSize;
                // The kind must be created before the portrait: MakeButton takes them by index,
                // children 0 and 1, and looks for the Image and Button on the first.
                GameObject& kind = Engine::Current().CreateObject("Kind", &root);
                kind.AddComponent<Engine::RectTransform>().size = kCircleSize;
                kind.AddComponent<Engine::Image>();
                kind.AddComponent<Engine::Button>();
                // Left empty here; MakeButton finds this text below the kind and fills in the
                // character's caption.
                ScreenLayout::Label("Name", kind, 0.0f, "");
                MakeImage("Portrait", root);
            }};
}

GameObject& ButtonRow(const char* name, GameObject& parent, float y) {
    GameObject& row = ScreenLayout::Placed(name, parent, y, kRowSize);
    auto& layout = row.AddComponent<Engine::LayoutGroup>();
    layout.kind = Engine::LayoutKind::Row;
    layout.spacing = 40.0f;
    return row;
}

// Creates the heroine's image layers, hands them to the component that dresses her, and gives the
// view that component. InitView calls its Load, so the pointers must be set by then.
void BuildFigure(GlobalScreenView& view, GameObject& root) {
    GameObject& heroine = ScreenLayout::Placed("Player", root, 250.0f, kFigureSize);
    auto& figure = heroine.AddComponent<Customisation::RestorePlayerView>();
    figure.PlayerBodyImage = &MakeImage("PlayerBodyImage", heroine);
    figure.PlayerDressImage = &MakeImage("PlayerDressImage", heroine);
    figure.PlayerFaceImage = &MakeImage("PlayerFaceImage", heroine);
    figure.PlayerHairImage = &MakeImage("PlayerHairImage", heroine);
    for (int spot = 0; spot < 3; ++spot) {
        // The spots are "Tattoo 0" to "Tattoo 2", pushed in that order. The temporary string
        // behind c_str lives until the whole statement ends, so the pointer is valid during the
        // call.
        figure.PlayerTattooSpots.push_back(
            &MakeImage(("Tattoo " + std::to_string(spot)).c_str(), heroine));
    }
    view.PlayerPrefab = &figure;
    // The same image is reachable from both the figure and the view; InitView uses the view's
    // pointer to set the hair to full opacity after loading the figure.
    view.PlayerHairImage = figure.PlayerHairImage;
}

// A panel over the screen, as large, whose shade catches every press until its OK.
GameObject& Panel(const char* name, GameObject& root, const char* text, Engine::Button*& ok,
                  const char* okName) {
    const Engine::Vector2 screen = Engine::Current().screenSize;
    GameObject& panel = ScreenLayout::Placed(name, root, 0.0f, screen);
    // The panel gets a canvas of its own so that its sorting order, not its place among the root's
    // children, puts it above the other widgets.
    panel.AddComponent<Engine::Canvas>().sortingOrder = WindowManager::kOverAllSortingOrder;
    panel.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    ScreenLayout::Label("Text", panel, 150.0f, text);
    // ok is a reference to the caller's pointer, so this line fills the view's TutorialOkButton or
    // WarningOkButton, which the controller wires later.
    ok = &ScreenLayout::LabelledButton(okName, panel, -150.0f, "OK");
    // Both panels start hidden. InitView shows the tutorial if it was not seen yet, and the exit
    // button shows the warning while a starred dialogue is left.
    panel.SetActive(false);
    return panel;
}

}  // namespace

void GlobalScreenScene::Build(Engine::Scene&) {
    GameObject& root = ScreenLayout::FullScreenCanvas("GlobalScreen");
    auto& view = root.AddComponent<GlobalScreenView>();
    view.BackgroundImage =
        &ScreenLayout::Placed("BackgroundImage", root, 0.0f, Engine::Current().screenSize)
             .AddComponent<Engine::Image>();
    ScreenLayout::Label("Title", root, 860.0f, "Who do you want to talk to?");
    BuildFigure(view, root);
    GameObject& rows = ScreenLayout::Placed("Buttons", root, -400.0f, kRowSize);
    view.TopButtonHolderPanel = &ButtonRow("TopButtonHolderPanel", rows, 0.0f);
    // The rows are 280 apart and 260 high, which leaves a gap of 20 between them.
    view.BottomButtonHolderPanel = &ButtonRow("BottomButtonHolderPanel", rows, -280.0f);
    // Only the template is stored; the rows stay empty until the view's LoadButtons runs.
    view.CircleButtonPrefab = CircleButton();
    view.ExitButton = &ScreenLayout::LabelledButton("ExitButton", root, -760.0f, "Go on");
    view.HomeButton = &ScreenLayout::LabelledButton("HomeButton", root, -880.0f, "Home");
    view.TutorialPanel = &Panel("TutorialPanel", root,
                                "Talk to whoever you like. Starred talks come first: the story "
                                "goes on once they are done.",
                                view.TutorialOkButton, "TutorialOkButton");
    view.WarningPanel =
        &Panel("WarningPanel", root, "Someone with a star still wants to talk to you.",
               view.WarningOkButton, "WarningOkButton");

    // Last, so that the view and its widgets exist when the factory looks for them.
    Engine::Current().CreateObject("GlobalScreenManager").AddComponent<GlobalScreenManager>();
}

void GlobalScreenScene::Register(Engine::SceneManager& scenes) {
    // Passes the address of Build, so this call lays out nothing itself.
    scenes.Register(kBuildIndex, kName, &GlobalScreenScene::Build);
}

}  // namespace Model::Scenes
