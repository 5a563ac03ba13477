/*
 * Keeps a continuous position, a target page and a current page. GoToPanel sets the target, and
 * Update carries the position there unless a drag is in progress. Position changes go through
 * SetPosition, which fires onPageChanged, so the event can come from dragging, jumping, clearing
 * or easing.
 */
#include "platform/engine/widgets/PageScroller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace Engine {

void PageScroller::AddPage(GameObject& page) {
    _pages.emplace_back(&page);
}

void PageScroller::ClearPages() {
    _pages.clear();
    _target = 0;
    // Still reports page 0 to listeners if another page was current.
    SetPosition(0.0f);
}

int PageScroller::Clamp(int index) const {
    // With no pages the upper bound becomes 0, since std::clamp needs an ordered range.
    return std::clamp(index, 0, std::max(0, PageCount() - 1));
}

void PageScroller::GoToPanel(int index) {
    _dragging = false;
    _target = Clamp(index);
}

void PageScroller::JumpToPanel(int index) {
    GoToPanel(index);
    SetPosition(static_cast<float>(_target));
}

void PageScroller::Drag(float pages) {
    if (!_dragging) {
        _dragging = true;
        _dragStart = _position;
    }
    const float last = static_cast<float>(std::max(0, PageCount() - 1));
    SetPosition(std::clamp(_position + pages, 0.0f, last));
}

void PageScroller::EndDrag() {
    if (!_dragging) {
        return;
    }
    const float moved = _position - _dragStart;
    const int from = static_cast<int>(std::lround(_dragStart));
    if (std::fabs(moved) < swipeThreshold) {
        GoToPanel(from);
        return;
    }
    // Past the threshold: at least one page on in the drag's direction, further if dragged further.
    const int nearest = static_cast<int>(std::lround(_position));
    // Starting at page 2, a drag to 2.3 rounds to 2 but goes to 3; a drag to 3.8 goes to 4.
    GoToPanel(moved > 0 ? std::max(nearest, from + 1) : std::min(nearest, from - 1));
}

void PageScroller::SetPosition(float position) {
    _position = position;
    const int nearest = Clamp(static_cast<int>(std::lround(position)));
    if (nearest == _current) {
        return;
    }
    _current = nearest;
    onPageChanged(_current);
}

void PageScroller::Update(float deltaSeconds) {
    const float target = static_cast<float>(_target);
    if (_dragging || _position == target) {
        return;
    }
    // Eases out: fast while far, at least snapSpeed pages per second near the end.
    const float distance = target - _position;
    // With snapSpeed 8 and a 0.01 s frame, a distance of 3 pages moves 0.24, and 0.5 moves 0.08.
    const float step = std::max(std::fabs(distance), 1.0f) * snapSpeed * deltaSeconds;
    SetPosition(std::fabs(distance) <= step ? target : _position + std::copysign(step, distance));
}

}  // namespace Engine
