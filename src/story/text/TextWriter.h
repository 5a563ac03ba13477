// The typewriter of dialogue lines: reveals a laid-out text widget one character at a time.
//
//   StartCoroutine(TextWriter::StartWriting(text, onStart, onFinish, printSpeed));
//
// The routine belongs to the caller's component. A caller that wants the whole line at once (a tap
// during the reveal) sets `text.maxVisibleCharacters` to the character count; the routine then
// ends at its next step and calls the finish action.
#pragma once

#include <functional>

#include "platform/engine/Routine.h"

namespace Engine {
class Text;
}

class TextWriter {
public:
    // Pause before a line starts to appear, so the dialogue box has settled.
    static constexpr float kLeadSeconds = 0.3f;
    // Lines longer than this are revealed in kLongLineSeconds whatever the chosen speed.
    static constexpr int kLongLineCharacters = 150;
    static constexpr float kLongLineSeconds = 4.0f;

    // Waits kLeadSeconds, hides every character, calls `start`, then shows one more character per
    // `waitingTime` seconds (0 or less: one per frame) and calls `finish` once all are shown.
    // The character count is taken when the reveal starts. When the widget is destroyed the
    // routine ends without calling `finish`. Either action may be empty.
    static Engine::Routine StartWriting(Engine::Text& text, std::function<void()> start,
                                        std::function<void()> finish, float waitingTime);
};
