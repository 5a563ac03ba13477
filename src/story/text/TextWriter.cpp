/*
 * Reveals a laid-out line by raising the widget's visible-character limit one at a time, holding
 * the widget only weakly across the waits.
 */
#include "story/text/TextWriter.h"

#include <algorithm>

#include "platform/engine/LifeToken.h"
#include "platform/engine/widgets/Text.h"

Engine::Routine TextWriter::StartWriting(Engine::Text& text, std::function<void()> start,
                                         std::function<void()> finish, float waitingTime) {
    const Engine::WeakRef<Engine::Text> widget(&text);
    co_await Engine::WaitForSeconds(kLeadSeconds);
    if (!widget) {
        co_return;
    }
    const int totalVisibleChar = widget->characterCount();
    widget->maxVisibleCharacters = 0;
    // A line of 200 characters takes 4 / 200 = 0.02 seconds each, even if the given speed was
    // faster.
    if (totalVisibleChar > kLongLineCharacters) {
        waitingTime = kLongLineSeconds / static_cast<float>(totalVisibleChar);
    }
    if (start) {
        start();
    }
    // One wait object for the whole line; a wait of 0 seconds resumes on the next frame.
    const Engine::WaitForSeconds perCharacter(std::max(waitingTime, 0.0f));
    for (;;) {
        Engine::Text* current = widget.Get();
        if (current == nullptr) {
            co_return;
        }
        // An empty line meets this at once, so `finish` directly follows `start`.
        if (current->maxVisibleCharacters >= totalVisibleChar) {
            break;
        }
        ++current->maxVisibleCharacters;
        co_await perCharacter;
    }
    if (finish) {
        finish();
    }
}
