// Hands out the keys shown beside buttons so that a player's finger memory holds: a button's
// letter comes from the button itself (the letters of its label, then the alphabet), is
// kept for the whole run (also while the button is covered, hidden or gone for a while), and is not
// handed to another button while the first is still known. The same screens seen in the same order
// thus get the same letters in every run, and a button that comes and goes (a connection error's
// Retry) takes no letter from the others. Answers get digits instead: a button whose object name
// is "Answer N", "Answers N", "answer N" or "answers N" (N from 1 to 9; the space is optional)
// gets the digit N. Letters skip 'q', which leaves the game.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Frontend {

class KeyAssigner {
public:
    struct Button {
        std::string identity;  // stable over frames and runs: its scene and object path
        std::string label;     // what it reads: its first letters are its preferred keys
        std::string name;      // its object's name: an answer's gives its digit
    };

    // The answer digit named by `objectName`, or 0 when the name is not an answer's.
    static char AnswerDigit(const std::string& objectName);

    // Keys for the buttons on screen this frame, in the same order; 0 when every letter is taken.
    std::vector<char> Assign(const std::vector<Button>& buttons);

private:
    static constexpr const char* kLetters = "abcdefghijklmnoprstuvwxyz";

    // The letter a button seen for the first time gets: its first preferred letter that no
    // button of this frame has and no other known button keeps; else the first one free this
    // frame (taken from a button not on screen); 0 when none is.
    char NewLetter(const Button& button, const std::string& taken) const;

    std::map<std::string, char> _letters;  // every button seen this run, by identity
};

}  // namespace Frontend
