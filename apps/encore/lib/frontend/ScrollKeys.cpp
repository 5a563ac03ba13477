/*
 * Turns an arrow, read from a terminal key code or a script word, into an action on the widget in
 * front. Left and right go to Page, which moves a page scroller's target by one panel; up and down
 * go to Drag, which feeds a press, a move and a release to the engine's input. Both gather their
 * enabled candidates first and let Topmost choose one. Nothing is kept between calls, and false
 * means that no widget took the arrow.
 */
#include "frontend/ScrollKeys.h"

#include <cstring>

#include "frontend/Terminal.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/PageScroller.h"
#include "platform/engine/widgets/PointerHandler.h"
#include "platform/engine/widgets/RectTransform.h"

namespace Frontend {

namespace {

// The highest sorting order wins; within one, the last in scene order (drawn on top).
template <typename T>
T* Topmost(const std::vector<T*>& candidates) {
    T* best = nullptr;
    int bestOrder = 0;
    for (T* candidate : candidates) {
        const Engine::GameObject& object = candidate->gameObject();
        if (!Engine::CanvasGroup::AllowsRaycasts(object)) {
            continue;
        }
        const int order = Engine::Canvas::SortingOrderOf(object);
        // With >= a later candidate replaces an equal one: of the orders 0, 10, 10 the third wins.
        // The null test admits the first candidate even when its order is below the initial 0.
        if (best == nullptr || order >= bestOrder) {
            best = candidate;
            bestOrder = order;
        }
    }
    return best;
}

}  // namespace

bool ScrollKeys::FromKey(char key, Arrow& arrow) {
    switch (key) {
        case Terminal::kArrowUp:
            arrow = Arrow::Up;
            return true;
        case Terminal::kArrowDown:
            arrow = Arrow::Down;
            return true;
        case Terminal::kArrowRight:
            arrow = Arrow::Right;
            return true;
        case Terminal::kArrowLeft:
            arrow = Arrow::Left;
            return true;
        default:
            return false;
    }
}

bool ScrollKeys::FromWord(const char* word, Arrow& arrow) {
    constexpr struct {
        const char* word;
        Arrow arrow;
    } kWords[] = {
        {"up", Arrow::Up}, {"down", Arrow::Down}, {"right", Arrow::Right}, {"left", Arrow::Left}};
    for (const auto& entry : kWords) {
        // The match is exact, so "Up" is not found, and `arrow` then keeps the value it had.
        if (std::strcmp(entry.word, word) == 0) {
            arrow = entry.arrow;
            return true;
        }
    }
    return false;
}

bool ScrollKeys::Apply(Engine::Engine& engine, Arrow arrow) {
    switch (arrow) {
        case Arrow::Left:
            return Page(engine, -1);
        case Arrow::Right:
            return Page(engine, 1);
        case Arrow::Up:
            return Drag(engine, -1.0f);
        case Arrow::Down:
            return Drag(engine, 1.0f);
    }
    return false;
}

bool ScrollKeys::Page(Engine::Engine& engine, int step) {
    std::vector<Engine::PageScroller*> scrollers;
    for (Engine::PageScroller* scroller : engine.FindObjectsOfType<Engine::PageScroller>()) {
        // A scroller with a single page is left out before the choice, or it could win as the
        // topmost and keep the arrow from one below that has pages to turn.
        if (scroller->enabled() && scroller->PageCount() > 1) {
            scrollers.push_back(scroller);
        }
    }
    Engine::PageScroller* scroller = Topmost(scrollers);
    if (scroller == nullptr) {
        return false;
    }
    // Counts from the target panel: with target 2, right asks for 3 and left for 1.
    scroller->GoToPanel(scroller->TargetPanel() + step);
    return true;
}

bool ScrollKeys::Drag(Engine::Engine& engine, float sixths) {
    std::vector<Engine::Component*> pads;
    for (Engine::PointerHandler* handler : engine.FindObjectsOfType<Engine::PointerHandler>()) {
        // Casts across from the handler to the component behind it, which carries enabled() and
        // the game object; a handler that is no component gives null and is skipped.
        auto* component = dynamic_cast<Engine::Component*>(handler);
        if (component != nullptr && component->enabled() && handler->FollowsDrags() &&
            component->gameObject().GetComponent<Engine::RectTransform>() != nullptr) {
            pads.push_back(component);
        }
    }
    Engine::Component* pad = Topmost(pads);
    if (pad == nullptr) {
        return false;
    }
    // The rectangle needs no null test, since pads without one were filtered out above.
    const Engine::Rect r = pad->gameObject().GetComponent<Engine::RectTransform>()->WorldRect();
    const Engine::Vector2 from{r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    // Screen y grows upwards; a finger moving down rolls the card above into the middle.
    const Engine::Vector2 to{from.x, from.y + sixths * engine.screenSize.y / 6.0f};
    // On a screen 1920 high, `sixths` of 1 puts the release 320 above the press. All three events
    // are sent within this call, so no press is left open.
    Engine::Input input(engine);
    input.PointerDown(from);
    input.PointerMove(to);
    input.PointerUp(to);
    return true;
}

}  // namespace Frontend
