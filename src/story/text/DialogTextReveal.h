// A dialogue box that opens, reveals its text letter by letter with pauses after punctuation,
// holds it, and closes again. The box's open/close tween and the text widget are wired by the
// screen that places the component.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"

class DialogTextReveal : public Engine::Component {
public:
    // How long the text stays up after its last letter before the box closes.
    static constexpr float kHoldSeconds = 2.0f;

    Engine::WeakRef<Engine::Text> dialogText;
    Engine::WeakRef<Engine::Tween> windowTween;
    // A line for trying the component out.
    std::string testString;
    Engine::RoutineHandle routine;

    // Stops a running reveal and starts one of `text`: the box opens, the letters appear one by
    // one, and two seconds after the last the box closes. Nothing happens without a text widget
    // or while the component is inactive.
    void ShowText(std::string_view text);
    bool isRevealing() const { return routine.IsRunning(); }

protected:
    // Puts the box at its closed start and empties the text.
    void Start() override;

private:
    Engine::Routine Reveal(std::string text);
};
