/*
 * Runs a dialogue box through one timed routine: open, hide the laid-out letters, uncover them one
 * by one, hold, close. ShowText replaces any routine still running, so two reveals never write to
 * the same widget. The text and the tween are held weakly, and the text is fetched again after
 * each wait before it is used.
 */
#include "story/text/DialogTextReveal.h"

namespace {

// Changes only the alpha, leaving each letter's own colour channels as they were.
void SetAlpha(Engine::Text& text, float alpha) {
    for (Engine::Text::CharacterInfo& c : text.characters()) {
        for (Engine::Color& color : c.colors) {
            color.a = alpha;
        }
    }
    text.MarkGeometryChanged();
}

bool IsBlank(const std::string& character) {
    return character == " " || character == "\t" || character == "\n";
}

// The wait before a letter appears, by what the letter is: 0 stands for two frames, so blanks
// pass quickly.
float DelayBefore(const std::string& character) {
    if (character == ".") {
        return 0.1f;
    }
    if (character == "," || character == "-") {
        return 0.05f;
    }
    if (IsBlank(character)) {
        return 0.0f;
    }
    return 0.1f;
}

}  // namespace

void DialogTextReveal::Start() {
    if (Engine::Tween* tween = windowTween.Get()) {
        tween->ResetToBeginning();
        tween->SetEnabled(true);
    }
    if (Engine::Text* text = dialogText.Get()) {
        text->SetText("");
    }
}

void DialogTextReveal::ShowText(std::string_view text) {
    StopCoroutine(routine);
    // The routine outlives this call, so it gets its own string rather than the caller's view.
    routine = StartCoroutine(Reveal(std::string(text)));
}

Engine::Routine DialogTextReveal::Reveal(std::string line) {
    Engine::Text* text = dialogText.Get();
    if (text == nullptr) {
        co_return;
    }
    float openSeconds = 0.0f;
    if (Engine::Tween* tween = windowTween.Get()) {
        tween->ResetToBeginning();
        tween->PlayForward();
        openSeconds = tween->duration;
    }
    text->SetText(line);
    co_await Engine::NextFrame{};

    if ((text = dialogText.Get()) == nullptr) {
        co_return;
    }
    SetAlpha(*text, 0.0f);
    // A tween of 0.25 seconds gives a wait of 0.5; without a tween the wait is 0.
    co_await Engine::WaitForSeconds(2.0f * openSeconds);

    for (int i = 0;; ++i) {
        if ((text = dialogText.Get()) == nullptr || i >= text->characterCount()) {
            break;
        }
        const float delay = DelayBefore(text->characters()[i].character);
        if (delay > 0.0f) {
            co_await Engine::WaitForSeconds(delay);
        } else {
            co_await Engine::NextFrame{};
            co_await Engine::NextFrame{};
        }
        // The text may have been replaced while waiting.
        if ((text = dialogText.Get()) == nullptr || i >= text->characterCount()) {
            break;
        }
        // This sets the whole colour, not just the alpha, so revealed letters are white whatever
        // colour they had.
        text->characters()[i].colors.fill(Engine::Color::White());
        text->MarkGeometryChanged();
    }

    co_await Engine::WaitForSeconds(kHoldSeconds);
    if (Engine::Tween* tween = windowTween.Get()) {
        tween->ResetToEnd();
        tween->PlayReverse();
    }
}
