/*
 * Lays season cards out as a ring and turns it one card at a time past five slots, from highest to
 * lowest. Init creates the cards and marks the current season's as the middle, and
 * SetElementsPositions places them without movement. After that a swipe or a button goes through
 * RollUp or RollDown, which send the cards to waypoints and then shift _middle. Every slot is
 * found as an offset from _middle, so that index and the card marked Middle must change together.
 */
#include "menus/wheel/EpisodesWheel.h"

#include <cmath>

#include "backend/SeasonConfig.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "menus/wheel/EpisodesWheelElement.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace Menus {

namespace {

constexpr int kVisibleSlots = 5;

}  // namespace

void EpisodesWheel::BuildWaypoints() {
    // The third value of each waypoint equals the one SetElementsPositions gives the same slot, so
    // a card that has rolled there matches one placed there directly.
    _highestPoint = {highestPosition, highestEuler, 0.0f, timeToMovePlanes};
    _highPoint = {highPosition, highEuler, 0.5f, timeToMovePlanes};
    _middlePoint = {middlePosition, middleEuler, 1.0f, timeToMovePlanes};
    _lowPoint = {lowPosition, lowEuler, 0.5f, timeToMovePlanes};
    _lowestPoint = {lowestPosition, lowestEuler, 0.0f, timeToMovePlanes};
}

void EpisodesWheel::Init(int currentSeason, const std::vector<const SeasonConfig*>& seasons) {
    BuildWaypoints();
    _ring.clear();
    _middle = 0;
    // Fewer than five seasons are dealt twice to fill the slots: three seasons give six cards,
    // while five give five.
    const int passes = static_cast<int>(seasons.size()) < kVisibleSlots ? 2 : 1;
    Engine::GameObject* holder =
        episodesWheelHolder != nullptr ? episodesWheelHolder : &gameObject();
    for (int pass = 0; pass < passes; ++pass) {
        for (const SeasonConfig* config : seasons) {
            Engine::GameObject* card = GameCore::utils().objects().GetOrCreateObject(
                &EpisodesWheelElement::Template(), holder);
            auto* element = card != nullptr ? card->GetComponent<EpisodesWheelElement>() : nullptr;
            if (element == nullptr) {
                continue;
            }
            element->SetupElement(highestPosition, highestEuler, 0.0f);
            element->Init(*config, posters);
            // Only the first pass's card of the current season starts in the middle.
            element->CurrentPosition = pass == 0 && config->seasonNumber == currentSeason
                                           ? ElementPosition::Middle
                                           : ElementPosition::None;
            _ring.push_back(element);
        }
    }
    SetElementsPositions();
}

EpisodesWheelElement* EpisodesWheel::At(int offset) const {
    if (_ring.empty()) {
        return nullptr;
    }
    const int n = static_cast<int>(_ring.size());
    // The remainder of a negative number is negative in C++, hence the second step. With six cards
    // and _middle 0, offset -2 gives -2, then 4, so the fifth card.
    return _ring[((_middle + offset) % n + n) % n];
}

EpisodesWheelElement* EpisodesWheel::GetMiddleEpisode() const {
    return At(0);
}

void EpisodesWheel::SetElementsPositions() {
    if (_ring.empty()) {
        return;
    }
    _middle = -1;
    for (int i = 0; i < static_cast<int>(_ring.size()); ++i) {
        if (_ring[i]->CurrentPosition == ElementPosition::Middle) {
            _middle = i;
            break;
        }
    }
    // Happens when the current season is not among the seasons given; the first card then serves
    // as the middle.
    if (_middle < 0) {
        Dbg::Log("EpisodesWheel :: ERROR :: No middle element", Dbg::Red);
        _middle = 0;
    }
    // Cards outside the five slots stay at this hidden place, so each one is reset before the
    // visible ones are set.
    for (EpisodesWheelElement* element : _ring) {
        element->SetupElement(highestPosition, highestEuler, 0.0f);
    }
    // In this order, so that with fewer cards than slots the later placement wins.
    At(2)->SetupElement(lowestPosition, lowestEuler, 0.0f);
    // With four cards, for example, offsets 2 and -2 are the same card, and it ends at the highest
    // place.
    At(1)->SetupElement(lowPosition, lowEuler, 0.5f);
    At(0)->SetupElement(middlePosition, middleEuler, 1.0f);
    At(-1)->SetupElement(highPosition, highEuler, 0.5f);
    At(-2)->SetupElement(highestPosition, highestEuler, 0.0f);
    CheckForSeasonState();
}

void EpisodesWheel::CheckForSeasonState() {
    const EpisodesWheelElement* middle = GetMiddleEpisode();
    if (playButton != nullptr && middle != nullptr) {
        playButton->interactable = middle->e_seasonState != SeasonState::ComingSoon;
    }
}

void EpisodesWheel::RollDown() {
    if (_ring.empty()) {
        return;
    }
    // None is written before Middle: in a ring of one card both offsets are that card, and it must
    // stay marked Middle.
    At(0)->CurrentPosition = ElementPosition::None;
    At(1)->CurrentPosition = ElementPosition::Middle;
    // The offsets still count from the old middle: the card at 1 moves to the middle while the one
    // at 3 comes in at the lowest place. _middle may therefore change only after all the moves.
    At(3)->MoveElement(_lowestPoint);
    At(2)->MoveElement(_lowPoint);
    At(1)->MoveElement(_middlePoint);
    At(0)->MoveElement(_highPoint);
    At(-1)->MoveElement(_highestPoint);
    At(-2)->MoveElement(_highestPoint);
    _middle = (_middle + 1) % static_cast<int>(_ring.size());
    CheckForSeasonState();
}

// Mirror of RollDown: the card at -1 becomes the middle and the one at -3 comes in at the highest
// place.
void EpisodesWheel::RollUp() {
    if (_ring.empty()) {
        return;
    }
    const int n = static_cast<int>(_ring.size());
    At(0)->CurrentPosition = ElementPosition::None;
    At(-1)->CurrentPosition = ElementPosition::Middle;
    At(2)->MoveElement(_lowestPoint);
    At(1)->MoveElement(_lowestPoint);
    At(0)->MoveElement(_lowPoint);
    At(-1)->MoveElement(_middlePoint);
    At(-2)->MoveElement(_highPoint);
    At(-3)->MoveElement(_highestPoint);
    // Adding n keeps the index from going negative: with six cards, 0 becomes 5.
    _middle = (_middle - 1 + n) % n;
    CheckForSeasonState();
}

void EpisodesWheel::RollWheelWithSwipe(float multiplier) {
    // nearbyint rounds halves to even in the default rounding mode.
    const int steps = static_cast<int>(std::nearbyint(multiplier));
    // The sign picks the direction and the size the number of rolls: -1.5 rounds to -2 and rolls
    // up twice, while 0.4 rounds to 0 and leaves the wheel still.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps < 0) {
            RollUp();
        } else {
            RollDown();
        }
    }
}

void EpisodesWheel::RollWheelWithButton(RollDirection direction) {
    if (direction == RollDirection::Up) {
        RollUp();
        return;
    }
    RollDown();
}

}  // namespace Menus
