// A scroller that snaps to whole pages (a calendar of days, a carousel of offers). Its position is
// in pages: 0 shows the first page, 1.5 is halfway between the second and third. GoToPanel sets
// the target page; Update moves the position towards it (`snapSpeed` pages per second, at least)
// and settles exactly on it. The current page is the one nearest the position; onPageChanged hears
// each change of it. The player drags with Drag and lets go with EndDrag, which snaps to the next
// page in the drag's direction once the drag passed `swipeThreshold` of a page.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Signal.h"

namespace Engine {

class GameObject;

class PageScroller : public Component {
public:
    float snapSpeed = 8.0f;
    float swipeThreshold = 0.2f;
    Signal<int> onPageChanged;

    void AddPage(GameObject& page);
    void ClearPages();
    const std::vector<WeakRef<GameObject>>& pages() const { return _pages; }
    int PageCount() const { return static_cast<int>(_pages.size()); }

    int CurrentPanel() const { return _current; }
    int TargetPanel() const { return _target; }
    float position() const { return _position; }
    bool isMoving() const { return _position != static_cast<float>(_target) || _dragging; }

    // Snaps to `index`, clamped to the pages, over the next frames.
    void GoToPanel(int index);
    // Puts the position on `index` at once.
    void JumpToPanel(int index);
    void NextPanel() { GoToPanel(_target + 1); }
    void PreviousPanel() { GoToPanel(_target - 1); }

    // Moves the position with the player's finger, in pages (positive: towards later pages).
    void Drag(float pages);
    void EndDrag();

protected:
    void Update(float deltaSeconds) override;

private:
    int Clamp(int index) const;
    void SetPosition(float position);

    std::vector<WeakRef<GameObject>> _pages;
    float _position = 0.0f;
    float _dragStart = 0.0f;
    bool _dragging = false;
    int _target = 0;
    int _current = 0;
};

}  // namespace Engine
