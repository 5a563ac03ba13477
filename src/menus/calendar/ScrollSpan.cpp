/*
 * Builds the calendar of a season from plain engine objects and answers questions about the chosen
 * episode. Build makes the pages in order, days first and the announcing page last, so page index
 * i holds day i + 1. The objects' names and tags double as data: a page's name gives its day, a
 * tile's name its episode, a tile's tag its status. CurrentDay and SelectedTag read these back, so
 * renaming an object here means changing its lookup too.
 */
#include "menus/calendar/ScrollSpan.h"

#include <charconv>
#include <utility>

#include "menus/calendar/EpisodeCalendar.h"
#include "menus/calendar/EpisodeSelectController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

using Ui::ScreenLayout;

namespace Menus {

namespace {

constexpr Engine::Vector2 kPageSize{1000.0f, 1100.0f};
constexpr Engine::Vector2 kTileButtonSize{300.0f, 100.0f};
constexpr Engine::Vector2 kDescriptionSize{560.0f, 100.0f};
constexpr Engine::Vector2 kIconSize{60.0f, 60.0f};
constexpr float kFirstTileY = 330.0f;
constexpr float kTileStep = 130.0f;

// The shared key of an episode: it looks up the poster and the description, and is the caption of
// the tile's button.
std::string EpisodeName(int episode) {
    return "episode " + std::to_string(episode);
}

// A page's number; 0 when its name is not one (the announcing page).
int PageNumber(const Engine::GameObject& page) {
    int number = 0;
    const auto [end, error] =
        std::from_chars(page.name.data(), page.name.data() + page.name.size(), number);
    // The whole name must parse: "12" gives 12, while "12a" stops short of the end and
    // "announcing" fails at once, so both give 0.
    return error == std::errc{} && end == page.name.data() + page.name.size() ? number : 0;
}

Engine::GameObject* PageAt(const Engine::PageScroller& scroller, int index) {
    if (index < 0 || index >= scroller.PageCount()) {
        return nullptr;
    }
    return scroller.pages()[index].Get();
}

}  // namespace

// With no scroller or no content object the calendar is still returned, with its season and day
// count set but without pages; the queries below therefore check _dayScroll for null.
ScrollSpan& ScrollSpan::Build(Engine::GameObject& container, Season season) {
    ScrollSpan& span = container.AddComponent<ScrollSpan>();
    span._content = container.Find("Viewport/Content");
    span._dayScroll = container.GetComponent<Engine::PageScroller>();
    span._season = std::move(season);
    span._daysCount = EpisodeCalendar::DayCount(span._season.episodesCount);
    if (span._content == nullptr || span._dayScroll == nullptr) {
        return span;
    }
    // Pages left in the scroller would shift the new ones and break the rule that day n sits at
    // index n - 1.
    span._dayScroll->ClearPages();
    for (int day = 1; day <= span._daysCount; ++day) {
        span.AddDay(day);
    }
    if (!span._season.announcing.empty()) {
        span.AddAnnouncing(span._season.announcing);
    }
    span._dayScroll->onPageChanged.Add([&span](int page) { span.ShowPage(page); });
    // The signal reports changes only, so the page in view at the start is switched on, and the
    // others off, by this direct call.
    span.ShowPage(span._dayScroll->CurrentPanel());
    return span;
}

// Makes what day pages and the announcing page share and wires the picker to it. Tiles are not
// added here: AddDay does that once the page is returned.
Engine::GameObject& ScrollSpan::MakePage(const std::string& name, int day) {
    Engine::GameObject& page = ScreenLayout::Placed("Day", *_content, 0.0f, kPageSize);
    page.name = name;
    ScreenLayout::Label("CalendarText", page, 500.0f, "Day " + std::to_string(day));
    auto& picker = page.AddComponent<EpisodeSelectController>();
    // AddTile and SelectedTag find the tiles' parent by the path "Content/EpisodesToChoose", so
    // these two names and their nesting must stay.
    Engine::GameObject& episodes = ScreenLayout::Placed("Content", page, 0.0f, kPageSize);
    ScreenLayout::Placed("EpisodesToChoose", episodes, 0.0f, kPageSize);
    picker.choosenEpisodePoster =
        &ScreenLayout::Placed("ChoosenEpisodePoster", page, -110.0f, {300, 120})
             .AddComponent<Engine::Image>();
    picker.choosenEpisodeText = &ScreenLayout::Label("ChoosenEpisodeText", page, -210.0f, "");
    Engine::GameObject& locked = ScreenLayout::Placed("LockedPanel", page, -300.0f, {900, 100});
    ScreenLayout::Label("Text", locked, 0.0f, "Locked: finish the episodes before it first");
    Engine::GameObject& passed = ScreenLayout::Placed("PassedPanel", page, -300.0f, {900, 100});
    picker.completedText = &ScreenLayout::Label("CompletedText", passed, 0.0f, "Passed");
    Engine::Button& play = ScreenLayout::LabelledButton("PlayButton", page, -430.0f, "");
    // The button's own label becomes the play icon. The rename must come before the lookups of
    // "PlayIcon" below, which would otherwise find nothing.
    play.gameObject().FindChild("Text")->name = "PlayIcon";
    play.gameObject().FindChild("PlayIcon")->GetComponent<Engine::Text>()->SetText("Play");
    ScreenLayout::Label("ReplayIcon", play.gameObject(), 0.0f, "Replay");
    ScreenLayout::Label("Ticket", play.gameObject(), 0.0f, "(1 ticket)");
    // The callback is looked up in _season at the click, so a season without one leaves the button
    // without effect.
    play.onClick.Add([this] {
        if (_season.onPlayButtonClick) {
            _season.onPlayButtonClick();
        }
    });
    picker.lockedPanel = &locked;
    picker.passedPanel = &passed;
    picker.playButtonObject = &play.gameObject();
    picker.playIconObject = play.gameObject().FindChild("PlayIcon");
    picker.replayIconObject = play.gameObject().FindChild("ReplayIcon");
    picker.ticket = play.gameObject().FindChild("Ticket");
    picker.updateTicketState = _season.updateTicketState;
    // Nothing is chosen until a tile is: no panel, no play button.
    locked.SetActive(false);
    passed.SetActive(false);
    play.gameObject().SetActive(false);
    _dayScroll->AddPage(page);
    return page;
}

void ScrollSpan::AddDay(int day) {
    Engine::GameObject& page = MakePage(std::to_string(day), day);
    auto* picker = page.GetComponent<EpisodeSelectController>();
    for (int i = 0; i < EpisodeCalendar::kEpisodesPerDay; ++i) {
        // When a day starts at episode 7 of a season of 7, the first pass adds a tile and the
        // second stops at 8; entries 1 and 2 of the picker's arrays then stay null.
        const int episode = EpisodeCalendar::FirstEpisodeOf(day) + i;
        if (episode > _season.episodesCount) {
            break;  // the last day of a count that is not a multiple of three
        }
        AddTile(page, *picker, episode, i);
    }
}

void ScrollSpan::AddTile(Engine::GameObject& page, EpisodeSelectController& picker, int episode,
                         int index) {
    Engine::GameObject* parent = page.Find("Content/EpisodesToChoose");
    // Tiles go downwards: index 0 lies at y 330, index 1 at 200 and index 2 at 70.
    const float y = kFirstTileY - kTileStep * static_cast<float>(index);
    Engine::GameObject& tile = ScreenLayout::Placed("Tile", *parent, {0.0f, y}, {1000, 120});
    // SelectedTag finds the chosen tile by this bare number, not by "episode N".
    tile.name = std::to_string(episode);
    Engine::Button& button =
        ScreenLayout::LabelledButton("SelectButton", tile, {-330.0f, 0.0f}, EpisodeName(episode));
    button.gameObject().GetComponent<Engine::RectTransform>()->size = kTileButtonSize;
    auto& poster = ScreenLayout::Placed("Poster", tile, {-420.0f, 0.0f}, kIconSize)
                       .AddComponent<Engine::Image>();
    // The poster spans x -450 to -390, inside the button's -480 to -180, so as a raycast target it
    // could take taps meant for the button.
    poster.raycastTarget = false;
    if (_season.posters) {
        poster.sprite = _season.posters(EpisodeName(episode));
    }
    Engine::Text& description = ScreenLayout::Label("Description", tile, {150.0f, 0.0f}, "");
    // 560 wide around x 150, the text runs from -130 to 430: clear of the button, which ends at
    // -180, and up to where the marks begin.
    description.gameObject().GetComponent<Engine::RectTransform>()->size = kDescriptionSize;
    Engine::Text& check = ScreenLayout::Label("Checkmark", tile, {460.0f, 0.0f}, "(passed)");
    Engine::Text& lock = ScreenLayout::Label("Lock", tile, {460.0f, 0.0f}, "(locked)");
    for (Engine::Text* mark : {&check, &lock}) {
        mark->gameObject().GetComponent<Engine::RectTransform>()->size = kIconSize;
    }

    const EpisodeStatus status =
        EpisodeCalendar::StatusOf(episode, _season.currentEpisode, _season.episodesPassed);
    const auto text = _season.descriptions.find(EpisodeName(episode));
    // An episode without a description gets an empty text rather than an error; a locked one shows
    // kLockedText even when a description exists.
    const std::string authored = text != _season.descriptions.end() ? text->second : "";
    description.SetText(status == EpisodeStatus::Locked ? kLockedText : authored);
    check.gameObject().SetActive(status == EpisodeStatus::Passed);
    lock.gameObject().SetActive(status == EpisodeStatus::Locked);
    // A playable tile gets no tag here, which is how CurrentEpisodeLock and CurrentEpisodePassed
    // both come out false for it.
    if (status == EpisodeStatus::Passed) {
        tile.tag = EpisodeSelectController::kPassedTag;
    } else if (status == EpisodeStatus::Locked) {
        tile.tag = EpisodeSelectController::kLockedTag;
    }
    picker.episodeButtons[index] = &button;
    picker.posters[index] = &poster;
    picker.tileTexts[index] = {button.gameObject().FindChild("Text")->GetComponent<Engine::Text>(),
                               &description};
}

void ScrollSpan::AddAnnouncing(const std::string& text) {
    // After 4 days this page is titled "Day 5" and has index 4, equal to DayCount(); EpisodeWindow
    // recognises it by that index. Its name is no number, so CurrentDay gives 1 for it.
    Engine::GameObject& page = MakePage(kAnnouncingPage, _daysCount + 1);
    page.GetComponent<EpisodeSelectController>()->SetAnnounce(text);
}

void ScrollSpan::ShowPage(int index) {
    for (int i = 0; i < _dayScroll->PageCount(); ++i) {
        if (Engine::GameObject* page = PageAt(*_dayScroll, i)) {
            page->SetActive(i == index);
        }
    }
}

int ScrollSpan::CurrentDay() const {
    // The target, not the page in view, is asked, so during a scroll the answer is already the day
    // being scrolled to.
    const Engine::GameObject* page =
        _dayScroll != nullptr ? PageAt(*_dayScroll, _dayScroll->TargetPanel()) : nullptr;
    const int number = page != nullptr ? PageNumber(*page) : 0;
    return number > 0 ? number : 1;
}

int ScrollSpan::CurrentEpisode() const {
    const int selected = EpisodeSelectController::SelectedEpisode();
    return selected != 0 ? selected : 1;
}

// The selection is shared by all calendars, so the chosen episode may belong to another day than
// the targeted page. No tile matches then, and the episode counts as neither locked nor passed.
std::string ScrollSpan::SelectedTag() const {
    const Engine::GameObject* page =
        _dayScroll != nullptr ? PageAt(*_dayScroll, _dayScroll->TargetPanel()) : nullptr;
    const Engine::GameObject* tiles =
        page != nullptr ? page->Find("Content/EpisodesToChoose") : nullptr;
    const Engine::GameObject* tile =
        tiles != nullptr
            ? tiles->FindChild(std::to_string(EpisodeSelectController::SelectedEpisode()))
            : nullptr;
    return tile != nullptr ? tile->tag : std::string();
}

bool ScrollSpan::CurrentEpisodeLock() const {
    return SelectedTag() == EpisodeSelectController::kLockedTag;
}

bool ScrollSpan::CurrentEpisodePassed() const {
    return SelectedTag() == EpisodeSelectController::kPassedTag;
}

EpisodeSelectController* ScrollSpan::PickerOfPage(int index) const {
    Engine::GameObject* page = _dayScroll != nullptr ? PageAt(*_dayScroll, index) : nullptr;
    return page != nullptr ? page->GetComponent<EpisodeSelectController>() : nullptr;
}

}  // namespace Menus
