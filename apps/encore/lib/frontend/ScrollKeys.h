// The arrow keys, for what a finger would swipe: left and right page the snapping scroller on
// top (a calendar of days, a carousel of offers), up and down drag the pad that follows drags (the
// season wheel's) by one sixth of the screen, which rolls it one step: up brings the card above
// into the middle, down the one below.
#pragma once

namespace Engine {
class Engine;
}

namespace Frontend {

class ScrollKeys {
public:
    enum class Arrow { Up, Down, Right, Left };

    // The arrow of the terminal's key code, if `key` is one (Terminal::kArrowUp ...).
    static bool FromKey(char key, Arrow& arrow);
    // The arrow of a script's word ("up", "down", "left", "right").
    static bool FromWord(const char* word, Arrow& arrow);
    // True when something took the arrow.
    static bool Apply(Engine::Engine& engine, Arrow arrow);

private:
    static bool Page(Engine::Engine& engine, int step);
    // Drags the pad by `sixths` of the screen height, upwards when positive.
    static bool Drag(Engine::Engine& engine, float sixths);
};

}  // namespace Frontend
