// Hands out the keys shown beside buttons, stably: a button keeps its letter for as long as it
// stays operable on screen, so a player's finger memory holds while other buttons come and go.
// Answers get digits instead: a button whose object name is "Answer N", "Answers N", "answer N"
// or "answers N" (N from 1 to 9; the space is optional) gets the digit N. Letters skip 'q', which
// leaves the game.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Frontend {

class KeyAssigner {
public:
    // The answer digit named by `objectName`, or 0 when the name is not an answer's.
    static char AnswerDigit(const std::string& objectName);

    // Keys for the buttons operable this frame, in the same order. Buttons seen last frame keep
    // their letters; new ones get the first free letter, or 0 when all are taken. Buttons that
    // are gone free their letters.
    std::vector<char> Assign(const std::vector<Engine::GameObject*>& buttons);

private:
    static constexpr const char* kLetters = "abcdefghijklmnoprstuvwxyz";

    char FreeLetter() const;

    std::map<Engine::GameObject*, char> _letters;
};

}  // namespace Frontend
