// The main menu scene's layout.
#include "menus/mainmenu/MainMenuScene.h"

#include <string>

#include "core/base/SystemConstants.h"
#include "core/windows/AWindow.h"
#include "core/windows/WindowManager.h"
#include "economy/CurrencyCounterLayout.h"
#include "economy/DailyRewardLayout.h"
#include "economy/DalyRewardController.h"
#include "economy/ResourceComponent.h"
#include "economy/ShopWindow.h"
#include "economy/ShopWindowLayout.h"
#include "economy/Timer.h"
#include "menus/AchievementWindow.h"
#include "menus/SettingsWindow.h"
#include "menus/SorryWindow.h"
#include "menus/mainmenu/EpisodeWindow.h"
#include "menus/mainmenu/MainMenuManager.h"
#include "menus/mainmenu/MainMenuView.h"
#include "menus/mainmenu/NavigationBarController.h"
#include "menus/mainmenu/SeasonWindow.h"
#include "menus/wheel/EpisodesWheel.h"
#include "menus/wheel/TouchPadWheel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

using Engine::GameObject;
using Ui::ScreenLayout;

namespace Menus {

namespace {

// Over the shop and the daily reward (whose canvases are the window manager's "over all" one),
// under the blocker.
constexpr int kPanelsSortingOrder = WindowManager::kOverAllSortingOrder + 10;
// Ten above the panels, so the preloader also covers a panel that is still open when a download
// starts.
constexpr int kPreloaderSortingOrder = WindowManager::kOverAllSortingOrder + 20;
// Sets both the number of calendar containers and the number of preloader star sprites. Both lists
// are filled from season 1 up, so season n sits at index n - 1 in each; raising this number
// extends the two together.
constexpr int kSeasonContainers = 4;
constexpr Engine::Vector2 kWindowSize{1080.0f, 1500.0f};

// Places a labelled button and then overrides its size on the RectTransform, since LabelledButton
// is given no size. The button has a "Text" child even with an empty label, which is why the
// header's callers look that child up and hide it.
Engine::Button& SmallButton(const char* name, GameObject& parent, Engine::Vector2 at,
                            Engine::Vector2 size, const std::string& label) {
    Engine::Button& button = ScreenLayout::LabelledButton(name, parent, at, label);
    button.gameObject().GetComponent<Engine::RectTransform>()->size = size;
    return button;
}

// A panel over the menu: a dim backdrop that takes the presses around it, its message, and a
// button that puts it away.
GameObject& Panel(const char* name, GameObject& canvas, const std::string& message,
                  const char* closeLabel) {
    // Covers the whole screen at the size it has when the scene is built, so a press beside the
    // buttons lands on the backdrop and not on the menu below.
    GameObject& panel = ScreenLayout::Placed(name, canvas, 0.0f, Engine::Current().screenSize);
    panel.AddComponent<Engine::Image>().color = Engine::Color{0, 0, 0, 0.6f};
    ScreenLayout::Label("Message", panel, 200.0f, message);
    // Sits at -200 with the message at 200, which leaves the middle at 0 free for the action
    // button that some callers add.
    Engine::Button& close = ScreenLayout::LabelledButton("CloseButton", panel, -200.0f, closeLabel);
    // Closing only deactivates the panel. The object and the view's pointer to it remain, so the
    // same panel can be shown again.
    close.onClick.Add([&panel] { panel.SetActive(false); });
    panel.SetActive(false);
    return panel;
}

// Builds two headers in the same place under one parent: the counters, shown at first, and the
// gallery title, hidden at first. MainMenuView::ChangeHeaderView swaps them. The starter pack
// button hangs from the parent itself, so this swap does not touch it.
void BuildHeader(MainMenuView& view, GameObject& root) {
    GameObject& header = ScreenLayout::Placed("Header", root, 860.0f, {1080, 160});
    view.Header = &header;
    GameObject& counters = ScreenLayout::Placed("DefaultHeader", header, 0.0f, {1080, 160});
    view.DefaultHeader = &counters;
    Engine::Button& gems = SmallButton("DiamondsButton", counters, {-280, 0}, {440, 120}, "");
    // The counter added below shows the content of this button, so the button's own empty label is
    // switched off; the ticket button is treated alike.
    gems.gameObject().FindChild("Text")->SetActive(false);
    CurrencyCounterLayout::AddCounter(gems.gameObject(), Currency::Gems, "Gems");
    Engine::Button& tickets = SmallButton("TicketsButton", counters, {280, 0}, {440, 120}, "");
    tickets.gameObject().FindChild("Text")->SetActive(false);
    ResourceComponent& ticketCounter =
        CurrencyCounterLayout::AddCounter(tickets.gameObject(), Currency::Tickets, "Tickets");
    // The refill countdown, shown while no ticket is left.
    Timer& refill = tickets.gameObject().AddComponent<Timer>();
    // The countdown text is a child of the ticket button, so it disappears together with it when
    // the gallery header is shown.
    refill.timerText = &Engine::Current()
                            .CreateObject("RefillTimer", &tickets.gameObject())
                            .AddComponent<Engine::Text>();
    ticketCounter.timer = &refill;
    view.DiamondsButton = &gems;
    view.TicketsButton = &tickets;
    view.gemPosition = &gems.gameObject();
    view.ticketPosition = &tickets.gameObject();
    Engine::Button& starterPack =
        SmallButton("StarterPackButton", header, {0, -110}, {360, 80}, "Starter pack");
    // Starts hidden; the layout only hands the button to the view and does not decide when the
    // offer appears.
    starterPack.gameObject().SetActive(false);
    view.StarterPackButton = &starterPack;
    GameObject& gallery = ScreenLayout::Placed("GalleryHeader", header, 0.0f, {1080, 160});
    ScreenLayout::Label("Title", gallery, 0.0f, "Gallery");
    gallery.SetActive(false);
    view.GalleryHeader = &gallery;
}

// Lays out the season window around one wheel. The Up and Down buttons and the touch pad all act
// on that same wheel, so it is created before them, and the window and the view then receive
// pointers to the parts they fill or listen to.
void BuildSeasonWindow(MainMenuView& view, GameObject& windows) {
    GameObject& object = ScreenLayout::Placed("SeasonWindow", windows, 0.0f, kWindowSize);
    auto& window = object.AddComponent<SeasonWindow>();
    GameObject& wheelObject = ScreenLayout::Placed("EpisodesWheel", object, 330.0f, {700, 700});
    auto& wheel = wheelObject.AddComponent<EpisodesWheel>();
    // The cards get a holder of their own, so the wheel can work on them apart from the object
    // that carries the component.
    wheel.episodesWheelHolder = &ScreenLayout::Placed("Cards", wheelObject, 0.0f, {700, 700});
    window.episodeWheel = &wheel;
    SmallButton("WheelUp", object, {440, 500}, {180, 100}, "Up").onClick.Add([&wheel] {
        wheel.RollWheelWithButton(RollDirection::Up);
    });
    SmallButton("WheelDown", object, {440, 160}, {180, 100}, "Down").onClick.Add([&wheel] {
        wheel.RollWheelWithButton(RollDirection::Down);
    });
    GameObject& pad = ScreenLayout::Placed("TouchPad", object, {-470, 330}, {120, 600});
    // An almost clear image, with an alpha of 0.1, gives the pad a surface that can receive
    // touches while the window stays visible through it.
    pad.AddComponent<Engine::Image>().color = Engine::Color{1, 1, 1, 0.1f};
    pad.AddComponent<TouchPadWheel>().wheel = &wheel;
    Engine::Button& play =
        ScreenLayout::LabelledButton("SeasonPlayButton", object, -20.0f, "Open season");
    // The wheel and the view share this button: both keep a pointer to the one object, so a change
    // made through either shows in the other.
    wheel.playButton = &play;
    view.SeasonPlayButton = &play;
    auto& poster =
        ScreenLayout::Placed("Poster", object, -150.0f, {300, 150}).AddComponent<Engine::Image>();
    // The poster is decoration, so it is left out of hit tests and presses pass through to what
    // lies beneath.
    poster.raycastTarget = false;
    window.poster = &poster;
    window.seasonText = &ScreenLayout::Label("SeasonText", object, -260.0f, "");
    window.dayText = &ScreenLayout::Label("DayText", object, -340.0f, "");
    window.episodeText = &ScreenLayout::Label("EpisodeText", object, -420.0f, "");
    // The label starts empty and its text component is handed to the window, which can then change
    // the wording without searching for the child.
    Engine::Button& resume = ScreenLayout::LabelledButton("ContinueButton", object, -560.0f, "");
    window.continueButton = &resume;
    window.continueButtonText = resume.gameObject().FindChild("Text")->GetComponent<Engine::Text>();
    view.CharacterChangerButton =
        &ScreenLayout::LabelledButton("CharacterChangerButton", object, -700.0f, "Change look");
    view.seasonWindow = &window;
}

// Makes one hidden container for each season. They are pushed in season order, and this order is a
// rule: MainMenuView::GenerateEpisodes takes the container of season n from index n - 1. The
// containers hold only a title and an empty content area until a calendar is built into them.
void BuildEpisodeWindow(MainMenuView& view, GameObject& windows) {
    GameObject& object = ScreenLayout::Placed("EpisodeWindow", windows, 0.0f, kWindowSize);
    auto& window = object.AddComponent<EpisodeWindow>();
    for (int season = 1; season <= kSeasonContainers; ++season) {
        GameObject& container = ScreenLayout::Placed("Season", object, 0.0f, kWindowSize);
        // All are placed under the same name, so each is renamed to be told apart, from "Season 1"
        // to "Season 4".
        container.name = "Season " + std::to_string(season);
        container.AddComponent<Engine::PageScroller>();
        ScreenLayout::Label("SeasonTitle", container, 680.0f, "Season " + std::to_string(season));
        GameObject& viewport = ScreenLayout::Placed("Viewport", container, 0.0f, kWindowSize);
        ScreenLayout::Placed("Content", viewport, 0.0f, kWindowSize);
        container.SetActive(false);
        view.ScrollPanelsRootContainers.push_back(&container);
    }
    // A callback and not a pointer, because the calendar on show is chosen after the layout is
    // done. The window asks the view at each call and gets the current one, or null while there is
    // none.
    window.calendar = [&view] { return view.SeasonScroll; };
    view.episodeWindow = &window;
}

// Sets five buttons in a row with centres 216 apart, from -432 to 432. At 200 wide they leave gaps
// of 16 and span 1064 of the bar's 1080, so a sixth button or a wider one needs new positions.
void BuildNavigationBar(MainMenuView& view, GameObject& root) {
    GameObject& object = ScreenLayout::Placed("NavigationBar", root, -860.0f, {1080, 160});
    auto& bar = object.AddComponent<NavigationBarController>();
    const Engine::Vector2 size{200, 110};
    bar.backButton = &SmallButton("SeasonsButton", object, {-432, 0}, size, "Seasons");
    bar.dailyBonusButton = &SmallButton("DailyBonusButton", object, {-216, 0}, size, "Bonus");
    // The indicator is the label's object and not its text, because it is switched on and off as a
    // whole. Build also gives it to the daily reward window.
    bar.dailyBonusIndicator =
        &ScreenLayout::Label("Indicator", bar.dailyBonusButton->gameObject(), 0.0f, "!")
             .gameObject();
    bar.galleryButton = &SmallButton("GalleryButton", object, {0, 0}, size, "Gallery");
    bar.settingsButton = &SmallButton("SettingsButton", object, {216, 0}, size, "Settings");
    Engine::Button& watchAd = SmallButton("WatchAdButton", object, {432, 0}, size, "Free gem");
    bar.watchAdButton = &watchAd;
    bar.watchAdIndicator =
        &ScreenLayout::Label("Indicator", watchAd.gameObject(), 0.0f, "!").gameObject();
    // The timer sits on the ad button and writes to a separate label, so the "Free gem" caption
    // keeps its own text component.
    Timer& timer = watchAd.gameObject().AddComponent<Timer>();
    timer.timerText = &ScreenLayout::Label("Countdown", watchAd.gameObject(), 0.0f, "");
    bar.watchAdTimer = &timer;
    view.navigationBar = &bar;
}

// Puts the panels on a canvas of their own, above the menu. Panel() returns each one hidden, and
// the view keeps the pointers through which they are shown. Those that only inform have just a
// closing button; the others get an action button in the middle.
void BuildPanels(MainMenuView& view) {
    GameObject& canvas = ScreenLayout::FullScreenCanvas("Panels", kPanelsSortingOrder);
    // The message is left empty because it names an episode: ShowReplayWindow fills it through
    // ReplyText before showing the panel.
    GameObject& reply = Panel("ReplyPanel", canvas, "", "Cancel");
    view.ReplyPanel = &reply;
    view.ReplyText = reply.FindChild("Message")->GetComponent<Engine::Text>();
    view.ReplyButton = &ScreenLayout::LabelledButton("ReplyButton", reply, 0.0f, "Replay");
    GameObject& noTickets =
        Panel("TicketsWarningPanel", canvas,
              "No tickets left: a new one comes with time, or from the shop.", "Close");
    view.TicketsWarningPanel = &noTickets;
    view.TicketsWarningButton =
        &ScreenLayout::LabelledButton("TicketsWarningButton", noTickets, 0.0f, "Get tickets");
    view.NeedTicketInfo =
        &Panel("NeedTicketInfo", canvas, "A replay takes a ticket, and none is left.", "Close");
    view.NotReleasedPanel =
        &Panel("NotReleasedPanel", canvas, "This episode is not out yet. Come back soon!", "Close");
    view.LockedPanel =
        &Panel("LockedPanel", canvas, "Finish the episodes before this one to unlock it.", "Close");
    GameObject& doubleReward =
        Panel("DoubleRewardPanel", canvas, "Episode finished! Watch an ad for one more gem.",
              "No thanks");
    view.DoubleRewardPanel = &doubleReward;
    view.DoubleRewardButton =
        &ScreenLayout::LabelledButton("DoubleRewardButton", doubleReward, 0.0f, "Watch an ad");
    view.FBWarningPanel =
        &Panel("FBWarningPanel", canvas, "Sign in to keep your progress on every device.", "Close");
    GameObject& starterPack =
        Panel("StarterPackPopup", canvas, "The starter pack: gems and tickets for a new arrival.",
              "Not now");
    view.StarterPackPopup = &starterPack;
    view.StarterPackBuyButton =
        &ScreenLayout::LabelledButton("StarterPackBuyButton", starterPack, 0.0f, "Buy");
}

// Builds the download screen on the highest canvas of this layout. The bar, the texts and the
// stars are children of that canvas, so switching the canvas shows or hides them together, while
// the stars also have a switch of their own.
void BuildPreloader(MainMenuView& view) {
    GameObject& canvas = ScreenLayout::FullScreenCanvas("Preloader", kPreloaderSortingOrder);
    // Opaque black over the full screen, so the menu does not show through during the download.
    canvas.AddComponent<Engine::Image>().color = Engine::Color::Black();
    view.PreloaderProgressBarUpperText = &ScreenLayout::Label("UpperText", canvas, 120.0f, "");
    auto& bar =
        ScreenLayout::Placed("ProgressBar", canvas, 0.0f, {800, 40}).AddComponent<Engine::Image>();
    // A filled image draws only a share of itself: 0 is empty and 1 is full. UpdateLoadingBar
    // moves this share as the download goes on.
    bar.filled = true;
    bar.fillAmount = 0.0f;
    view.ProgressBar = &bar;
    ScreenLayout::Label("DownloadText", canvas, -100.0f, "Downloading the episode...");
    // Passed on as JSON text; MainMenuView::GeneratePreloader parses it and takes the strings
    // under "progress_bar".
    view.PreloaderTexts = MainMenuScene::kPreloaderTexts;
    // The season's stars over the bar, switched on as the download starts.
    GameObject& stars = ScreenLayout::Placed("AllStarsGameObject", canvas, 250.0f, {800, 100});
    for (const float x : {-300.0f, 0.0f, 300.0f}) {
        auto& image = ScreenLayout::Placed("Stars", stars, {x, 0.0f}, {100, 100})
                          .AddComponent<Engine::Image>();
        image.raycastTarget = false;
        view.AllStars.push_back(&image);
    }
    // One sprite for each season, while the row above always has three images: the season selects
    // the picture, not the number of stars.
    for (int season = 1; season <= kSeasonContainers; ++season) {
        view.PreloaderAllStars.push_back(Engine::NamedSprite("Stars S" + std::to_string(season)));
    }
    stars.SetActive(false);
    view.AllStarsGameObject = &stars;
    view.Preloader = &canvas;
    canvas.SetActive(false);
}

}  // namespace

// Creates the view first, because each builder stores its widgets in it. The windows share one
// parent, so they can be hidden or faded as a group. The order matters further down, where later
// steps use pointers that earlier ones have set.
void MainMenuScene::Build(Engine::Scene&) {
    GameObject& root = ScreenLayout::FullScreenCanvas("MainMenu");
    auto& view = root.AddComponent<MainMenuView>();
    BuildHeader(view, root);
    GameObject& windows = ScreenLayout::Placed("Windows", root, 0.0f, kWindowSize);
    // The group's alpha applies to everything below it, so MainMenuView::Fade can fade all the
    // windows through this one object.
    windows.AddComponent<Engine::CanvasGroup>();
    view.EpisodesPanel = &windows;
    BuildSeasonWindow(view, windows);
    BuildEpisodeWindow(view, windows);
    Engine::Engine& engine = Engine::Current();
    view.settingsWindow =
        engine.Instantiate(SettingsWindow::MakePrefab(), &windows).GetComponent<SettingsWindow>();
    view.achievmentWindow = engine.Instantiate(AchievementWindow::MakePrefab(), &windows)
                                .GetComponent<AchievementWindow>();
    GameObject& sorry = engine.Instantiate(SorryWindow::MakePrefab(), &windows);
    view.sorryWindow = sorry.GetComponent<SorryWindow>();
    BuildNavigationBar(view, root);
    view.shopWindow = &ShopWindowLayout::Build(root);
    view.dailyRewardWindow = &DailyRewardLayout::Build(root);
    // Needs both the daily reward window and the navigation bar, so it must come after the two are
    // built. The window and the bar then share one indicator.
    view.dailyRewardWindow->notifIndicator = view.navigationBar->dailyBonusIndicator;
    BuildPanels(view);
    BuildPreloader(view);
    // Last: it builds the screen from everything above.
    Engine::Current().CreateObject("MainMenuManager").AddComponent<MainMenuManager>();
}

// Registers the build function and not a finished scene, under the enum's number and the scene's
// name.
void MainMenuScene::Register(Engine::SceneManager& scenes) {
    scenes.Register(static_cast<int>(Constants::System::Scene::MainMenu), kName,
                    &MainMenuScene::Build);
}

}  // namespace Menus
