/*
 * Runs the menu screen on the widgets that the layout has stored in it: season calendars, windows,
 * ticket marks, the replay question, fades and the preloader. Init must come first, with Model
 * set, since it sizes the list of calendars, builds those whose posters are loaded, and opens the
 * season window. Calendars of other seasons come later through GenerateEpisodes, which keeps one
 * per season. Movements over time run as coroutines of the view and check that their targets still
 * exist after each wait.
 */
#include "menus/mainmenu/MainMenuView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/windows/AWindow.h"
#include "core/windows/LocalWindowsHandler.h"
#include "data/NewStorage.h"
#include "menus/calendar/EpisodeSelectController.h"
#include "menus/calendar/ScrollSpan.h"
#include "menus/mainmenu/EpisodeWindow.h"
#include "menus/mainmenu/NavigationBarController.h"
#include "menus/mainmenu/SeasonWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/Text.h"

namespace Menus {

namespace {

constexpr float kFadeSeconds = 0.2f;
constexpr float kPreloaderTextSeconds = 2.0f;
constexpr float kPollSeconds = 0.1f;

}  // namespace

// The constructor and destructor are defined here, where LocalWindowsHandler is a complete type,
// as destroying an owned handler requires.
MainMenuView::MainMenuView() = default;
MainMenuView::~MainMenuView() = default;

void MainMenuView::Init() {
    // Must precede the loop: CalendarOf checks its range against this list and GenerateEpisodes
    // writes into it by index.
    scrollSeasons.assign(ScrollPanelsRootContainers.size(), nullptr);
    for (int season = 1; season <= static_cast<int>(ScrollPanelsRootContainers.size()); ++season) {
        if (Model->IsPostersLoaded(season)) {
            GenerateEpisodes(season);
        }
    }
    InitWindows();
    // Comes after InitWindows, so windowsHandler already exists when the bar receives the view.
    if (navigationBar != nullptr) {
        navigationBar->Init(*this);
    }
}

// Hides the windows directly, then opens the season window through the handler, so the handler
// knows which window to close next. The season window is left out of the hiding loop. The cast
// gives the braced list a single element type, without which it does not compile.
void MainMenuView::InitWindows() {
    windowsHandler = std::make_unique<Handlers::LocalWindowsHandler>(
        std::vector<AWindow*>{shopWindow, seasonWindow, settingsWindow, dailyRewardWindow,
                              episodeWindow, achievmentWindow, sorryWindow});
    for (AWindow* window : {shopWindow, settingsWindow, dailyRewardWindow,
                            static_cast<AWindow*>(episodeWindow), achievmentWindow, sorryWindow}) {
        if (window != nullptr) {
            window->gameObject().SetActive(false);
        }
    }
    if (episodeWindow != nullptr) {
        episodeWindow->model = Model;
    }
    if (seasonWindow != nullptr) {
        seasonWindow->Init(*Model);
        windowsHandler->OpenNewWindowAndCloseLast(seasonWindow);
    }
}

// Seasons count from 1 and the list from 0. Null means either a number out of range or a calendar
// not built yet.
ScrollSpan* MainMenuView::CalendarOf(int seasonNumber) const {
    if (seasonNumber < 1 || seasonNumber > static_cast<int>(scrollSeasons.size())) {
        return nullptr;
    }
    return scrollSeasons[seasonNumber - 1];
}

// Builds a season's calendar once and returns the same one afterwards; with four containers,
// season 5 gives null. The posters bundle should be loaded before the first call: the descriptions
// are read here once, so a calendar built too early keeps empty texts, while posters are looked up
// whenever they are asked for.
ScrollSpan* MainMenuView::GenerateEpisodes(int seasonNumber) {
    if (seasonNumber < 1 || seasonNumber > static_cast<int>(ScrollPanelsRootContainers.size())) {
        return nullptr;
    }
    if (ScrollSpan* built = CalendarOf(seasonNumber)) {
        return built;
    }
    NewStorage& storage = Model->Storage();
    const std::string seasonName = storage.ConvertSeasonNumToName(seasonNumber);
    const SeasonData* record = storage.FindSeason(seasonName);
    ScrollSpan::Season season;
    season.seasonNumber = seasonNumber;
    season.episodesCount = Model->EpisodesCount(seasonNumber);
    const MainMenuModel* model = Model;
    season.posters = [model, seasonNumber](const std::string& name) {
        return model->GetSeasonPoster(seasonNumber, name);
    };
    season.descriptions = Model->GetSeasonDescriptions(seasonNumber);
    season.currentEpisode = storage.GetCurrentEpisodeNumber(seasonName);
    season.episodesPassed = record != nullptr ? record->EpisodesPassed() : std::vector<int>{};
    season.announcing = Model->GetSeasonAnnouncing(seasonNumber);
    season.onPlayButtonClick = [this] { OnEpisodePlayButtonClick(); };
    season.updateTicketState = [this](Engine::GameObject& ticket) {
        // Tested at each call and not when the calendar is built, so the handler may be set later.
        if (UpdateTicketState) {
            UpdateTicketState(ticket);
        }
    };
    ScrollSpan& span =
        ScrollSpan::Build(*ScrollPanelsRootContainers[seasonNumber - 1], std::move(season));
    scrollSeasons[seasonNumber - 1] = &span;
    return &span;
}

// A locked episode shows no ticket. A passed one shows it for the replay unless the season is
// completed, and any other follows the model's rule. So passed episode 2 of an unfinished season
// shows a ticket, and in a completed season none does.
void MainMenuView::NeedTicketUpdate(Engine::GameObject& ticket) {
    if (SeasonScroll == nullptr) {
        ticket.SetActive(false);
        return;
    }
    const bool locked = SeasonScroll->CurrentEpisodeLock();
    const bool passed = SeasonScroll->CurrentEpisodePassed();
    const bool replayCosts = passed && !Model->IsCompletedSeason();
    const bool openingCosts = !passed && Model->IsTicketRequired();
    ticket.SetActive(!locked && (replayCosts || openingCosts));
}

void MainMenuView::ShowReplayWindow(int episode) {
    // Kept for whoever handles the confirmation; showing the question does not change any
    // progress.
    episodeToReplay = episode;
    if (ReplyText != nullptr) {
        ReplyText->SetText("Replay episode " + std::to_string(episode) +
                           "? It starts again from its beginning, for a ticket.");
    }
    if (ReplyPanel != nullptr) {
        ReplyPanel->SetActive(true);
    }
}

void MainMenuView::SetVisibility(Engine::GameObject& object, bool visible,
                                 std::function<void()> callback) {
    StartCoroutine(Fade(object, visible, std::move(callback)));
}

Engine::Routine MainMenuView::Fade(Engine::GameObject& object, bool visible,
                                   std::function<void()> callback) {
    // The object and its group may be destroyed between two frames, so both are held weakly. The
    // callback runs even then, so whoever waits for the end of the fade is still told.
    Engine::WeakRef<Engine::GameObject> target(&object);
    auto* group = object.GetComponent<Engine::CanvasGroup>();
    if (group == nullptr) {
        group = &object.AddComponent<Engine::CanvasGroup>();
    }
    Engine::WeakRef<Engine::CanvasGroup> fading(group);
    if (visible) {
        object.SetActive(true);
    }
    // Starts from the present alpha, so a fade that follows a half-finished one does not jump.
    // From 1 to 0, after 0.05 of 0.2 seconds, the alpha is 1 - 0.25 = 0.75.
    const float from = group->alpha;
    const float to = visible ? 1.0f : 0.0f;
    for (float elapsed = 0.0f; elapsed < kFadeSeconds && fading;) {
        fading.Get()->alpha = from + (to - from) * (elapsed / kFadeSeconds);
        co_await Engine::NextFrame{};
        elapsed += Engine::Current().deltaTime();
    }
    if (fading) {
        fading.Get()->alpha = to;
    }
    // Deactivated only at the end, as an inactive object would not be drawn while it fades.
    if (!visible && target) {
        target.Get()->SetActive(false);
    }
    if (callback) {
        callback();
    }
}

void MainMenuView::GoToPanel() {
    StartCoroutine(ScrollToToday());
}

// Waits until the calendar is really visible, then scrolls to the page of the current day. The
// scroller is checked again after each wait, since it can vanish meanwhile.
Engine::Routine MainMenuView::ScrollToToday() {
    const Engine::WaitForSeconds poll(kPollSeconds);
    Engine::PageScroller* scroller = SeasonScroll != nullptr ? SeasonScroll->dayScroll() : nullptr;
    if (scroller == nullptr) {
        co_return;
    }
    Engine::WeakRef<Engine::PageScroller> alive(scroller);
    while (alive && !scroller->gameObject().activeInHierarchy()) {
        co_await poll;
    }
    if (!alive) {
        co_return;
    }
    // A current episode past the last day (the season told so far) shows the last page.
    const int page = std::min(Model->CurrentDay(), scroller->PageCount()) - 1;
    // Pages count from 0: episode 5 falls on day 2, which is page 1.
    scroller->GoToPanel(page);
    while (alive && scroller->CurrentPanel() != scroller->TargetPanel()) {
        co_await Engine::NextFrame{};
    }
    if (alive) {
        scroller->GoToPanel(page);
    }
}

void MainMenuView::GeneratePreloader() {
    std::vector<std::string> texts;
    // With exceptions off, broken JSON yields a discarded value that is not an object. The list
    // then stays empty and the text routine ends at once.
    const nlohmann::json parsed = nlohmann::json::parse(PreloaderTexts, nullptr, false);
    if (parsed.is_object() && parsed.contains("progress_bar") &&
        parsed["progress_bar"].is_array()) {
        for (const auto& text : parsed["progress_bar"]) {
            if (text.is_string()) {
                texts.push_back(text.get<std::string>());
            }
        }
    }
    StartCoroutine(ChangePreloaderText(std::move(texts)));
}

// Takes the texts by value, because the routine outlives the call that started it. The check for
// an empty list also keeps the modulo below from dividing by zero; four texts run 0, 1, 2, 3, 0.
Engine::Routine MainMenuView::ChangePreloaderText(std::vector<std::string> texts) {
    if (texts.empty() || PreloaderProgressBarUpperText == nullptr) {
        co_return;
    }
    const Engine::WaitForSeconds wait(kPreloaderTextSeconds);
    // Until the scene goes, which stops the routine with the view.
    for (size_t i = 0;; i = (i + 1) % texts.size()) {
        PreloaderProgressBarUpperText->SetText(texts[i]);
        co_await wait;
    }
}

void MainMenuView::UpdateLoadingBar(float progress) {
    if (ProgressBar != nullptr) {
        // Progress outside the range is cut off, so 1.2 shows a full bar.
        ProgressBar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
    }
}

void MainMenuView::ChangeHeaderView(bool isGalleryState) {
    if (GalleryHeader != nullptr) {
        GalleryHeader->SetActive(isGalleryState);
    }
    if (DefaultHeader != nullptr) {
        DefaultHeader->SetActive(!isGalleryState);
    }
    // The counters are switched themselves as well, so they follow the gallery state even when no
    // default header is set.
    for (Engine::Button* counter : {DiamondsButton, TicketsButton}) {
        if (counter != nullptr) {
            counter->gameObject().SetActive(!isGalleryState);
        }
    }
}

}  // namespace Menus
