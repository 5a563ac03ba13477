/*
 * Lists the gallery's records on two pages, seasons 1 and 2 on the first and season 3 on the
 * second, and opens a chosen entry in a large view. MakePrefab builds the objects and sets the
 * window's pointers. Show runs Init on the first opening, rebuilds the entries from
 * AchievementManager's list and then opens the base window. The entries are tracked in
 * currentAchievments from FillEntries until ClearEntries, which both Show and Close call.
 */
#include "menus/AchievementWindow.h"

#include <algorithm>
#include <string>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "menus/AchievementElement.h"
#include "menus/AchievementManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/ScrollRect.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

namespace {

// The page an entry of `season` is listed on: only seasons 1 to 3 have entries of their own.
int EntryPage(int season) {
    // A season outside that range also lands on page 0, so the result is 0 or 1 for whatever
    // number a record holds.
    return season == 3 ? 1 : 0;
}

int CurrentSeason() {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without a storage the gallery opens on the page of season 1.
    return storage != nullptr ? storage->GetCurrentSeasonNumber() : 1;
}

bool IsUnlocked(const AchievementData& data) {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without a storage each entry counts as locked.
    return storage != nullptr &&
           storage->CheckAvaibleAchievment(data.achievmentId, data.achievmentSeason);
}

}  // namespace

// With two pages, season 1 gives -1, clamped to 0; season 2 gives 0; season 3 gives 1; season 4
// gives 2, clamped to 1. No pages must return early, because the upper bound would be -1, below
// the lower bound, which std::clamp does not allow.
int AchievementWindow::PageOfSeason(int season, int pages) {
    if (pages <= 0) {
        return 0;
    }
    return std::clamp(season - 2, 0, pages - 1);
}

// Runs once, guarded by _initialized in Show. A second run would add the button handlers again,
// and each press would then switch the page twice.
void AchievementWindow::Init() {
    _initialized = true;
    GameCore::achievements().InitBundles();
    ChangeSeasonViewport(CurrentSeason());
    // The season each button passes on, by button index. The first button covers seasons 1 and 2
    // but needs only one number, since PageOfSeason maps both to page 0.
    const int seasons[] = {2, 3};
    for (size_t i = 0; i < seasonChangeButtons.size() && i < std::size(seasons); ++i) {
        const int season = seasons[i];
        seasonChangeButtons[i]->onClick.Add([this, season] { ChangeSeasonViewport(season); });
    }
}

// Leaves just the chosen page active and points the scroll area at it, so that scrolling moves the
// page on view. Init uses it for the starting page and the season buttons for later changes.
void AchievementWindow::ChangeSeasonViewport(int season) {
    const int pages = static_cast<int>(AchievmentContentSeasons.size());
    currentPage = PageOfSeason(season, pages);
    for (int page = 0; page < pages; ++page) {
        AchievmentContentSeasons[static_cast<size_t>(page)]->SetActive(page == currentPage);
    }
    if (scrollRect != nullptr && pages > 0) {
        scrollRect->content = Engine::WeakRef<Engine::GameObject>(
            AchievmentContentSeasons[static_cast<size_t>(currentPage)]);
    }
    SetButtonsState(currentPage);
}

// Buttons and pages share one index, so button 1 is highlighted while page 1 is shown. The texts
// are a separate list matched by position, hence the bounds check before each use.
void AchievementWindow::SetButtonsState(int index) {
    for (size_t i = 0; i < seasonChangeButtons.size(); ++i) {
        const bool active = static_cast<int>(i) == index;
        if (auto* image = seasonChangeButtons[i]->gameObject().GetComponent<Engine::Image>()) {
            image->color = active ? activeColor : Engine::Color::White();
        }
        if (i < seasonChangeButtonTexts.size()) {
            seasonChangeButtonTexts[i]->SetColor(active ? activeColor : unactiveColor);
        }
    }
}

// The records are read on the first opening and again on later ones only while their bundle has
// not been found. The entries are rebuilt each time, so an illustration unlocked since the last
// opening shows without its lock.
bool AchievementWindow::Show() {
    if (!_initialized) {
        Init();
    } else if (!GameCore::achievements().isBunlesLoaded) {
        GameCore::achievements().InitBundles();
    }
    // Must come before FillEntries, which only appends: showing a window that is already open
    // would otherwise list each record twice.
    ClearEntries();
    FillEntries();
    // The large view may still be active from the previous opening, since Close does not hide it.
    if (achievmentElementWindow != nullptr) {
        achievmentElementWindow->SetActive(false);
    }
    const bool shown = AWindow::Show();
    Dbg::Log("AchievmentWindow :: Opened");
    return shown;
}

void AchievementWindow::FillEntries() {
    // EntryPage can return 1, so both pages must exist before its result is used as an index.
    if (AchievmentContentSeasons.size() < 2) {
        return;
    }
    ObjectsPool& pool = GameCore::utils().objects();
    for (const AchievementData& data : GameCore::achievements().ListOfAchievments) {
        // This only logs; the entry is still created, on page 0.
        if (data.achievmentSeason < 1 || data.achievmentSeason > 3) {
            Dbg::Log("Achievment season error", Dbg::Red);
        }
        Engine::GameObject* page =
            AchievmentContentSeasons[static_cast<size_t>(EntryPage(data.achievmentSeason))];
        auto* element =
            pool.GetOrCreateObject<AchievementElement>(achievementElementTemplate, page);
        if (element == nullptr) {
            continue;
        }
        // The lock state is looked up here, once per entry, and does not change until the entries
        // are rebuilt.
        element->Init(
            data.achievmentName, data.achievmentImage,
            [this](AchievementElement& chosen) { SetCurrentAchievment(chosen); }, IsUnlocked(data));
        currentAchievments.push_back(element);
    }
}

void AchievementWindow::ClearEntries() {
    for (AchievementElement* element : currentAchievments) {
        if (element != nullptr) {
            Engine::Current().Destroy(element->gameObject());
        }
    }
    // The pointers refer to destroyed entries now, so they must not stay in the list for the next
    // call.
    currentAchievments.clear();
}

void AchievementWindow::Close() {
    ClearEntries();
    Dbg::Log("AchievmentWindow :: Closed");
    AWindow::Close();
}

// Copies the picture and caption from the entry's own widgets, so no record lookup is needed. A
// press on a locked entry never gets here, so the caption shown carries no "(locked)" suffix.
void AchievementWindow::SetCurrentAchievment(AchievementElement& element) {
    if (achievmentElementWindow == nullptr) {
        return;
    }
    if (achievmentElementImage != nullptr && element.achThumbnail != nullptr) {
        achievmentElementImage->sprite = element.achThumbnail->sprite;
    }
    if (achievmentElementTitle != nullptr && element.titleText != nullptr) {
        achievmentElementTitle->SetText(element.titleText->text());
    }
    achievmentElementWindow->SetActive(true);
}

Engine::Prefab AchievementWindow::MakePrefab() {
    return Engine::Prefab{
        "AchievementWindow", [](Engine::GameObject& root) {
            using Ui::ScreenLayout;
            Engine::Tween& fade = AddBackdrop(root);
            auto& window = root.AddComponent<AchievementWindow>();
            window.effectTweens.push_back(&fade);
            window.achievementElementTemplate = &AchievementElement::Template();
            ScreenLayout::Label("Title", root, 860.0f, "Gallery");
            const char* const captions[] = {"Seasons 1 and 2", "Season 3"};
            for (const char* caption : captions) {
                // The number of buttons stored so far sets the height: the first is placed at 740,
                // the second at 740 - 120 = 620.
                Engine::Button& button = ScreenLayout::LabelledButton(
                    caption, root,
                    740.0f - 120.0f * static_cast<float>(window.seasonChangeButtons.size()),
                    caption);
                window.seasonChangeButtons.push_back(&button);
                // Relies on the labelled button having a child named "Text" that holds its
                // caption; the result is used without a null check.
                window.seasonChangeButtonTexts.push_back(
                    button.gameObject().FindChild("Text")->GetComponent<Engine::Text>());
            }
            Engine::GameObject& scroll =
                ScreenLayout::Placed("Scroll", root, 0.0f, Engine::Vector2{900.0f, 900.0f});
            window.scrollRect = &scroll.AddComponent<Engine::ScrollRect>();
            // The order matters: EntryPage and PageOfSeason count on index 0 for seasons 1 and 2
            // and index 1 for season 3.
            for (const char* page : {"Page Seasons 1-2", "Page Season 3"}) {
                window.AchievmentContentSeasons.push_back(
                    &ScreenLayout::Placed(page, scroll, 0.0f, Engine::Vector2{900.0f, 900.0f}));
            }
            ScreenLayout::LabelledButton("CloseButton", root, -800.0f, "Close")
                .onClick.Add([&window] { window.Close(); });

            // The large view, over the list until its own Close.
            Engine::GameObject& large = ScreenLayout::Placed("AchievementLargeView", root, 0.0f,
                                                             Engine::Current().screenSize);
            large.AddComponent<Engine::Image>().color = Engine::Color{0.0f, 0.0f, 0.0f, 0.9f};
            window.achievmentElementTitle = &ScreenLayout::Label("Caption", large, 500.0f, "");
            window.achievmentElementImage =
                &ScreenLayout::Placed("Picture", large, 0.0f, Engine::Vector2{800.0f, 600.0f})
                     .AddComponent<Engine::Image>();
            ScreenLayout::LabelledButton("CloseLargeView", large, -600.0f, "Back to the gallery")
                .onClick.Add([&large] { large.SetActive(false); });
            window.achievmentElementWindow = &large;
            // The view starts hidden and is activated by SetCurrentAchievment.
            large.SetActive(false);
        }};
}
