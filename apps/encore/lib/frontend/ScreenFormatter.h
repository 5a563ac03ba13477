// Lays a captured screen out as lines of plain text for a terminal of a given size, by the roles
// of its widgets (docs/widget-roles.md); the same lines are drawn in the terminal and printed in
// headless transcripts:
//
//    Villa pool                                                   g Gems 10 · t Tickets 2
//   ──────────────────────────────────────────────────────────────────────────────────────
//    With you: Rafe (lifeguard, happy)                          You: Mara (casual, happy)
//
//    RAFE
//    You must be the new arrival. I'm Rafe. I keep people from drowning.
//
//    1  Nice to meet you, Rafe.
//    3  Save me a spot by the water.                                         12 gems
//   ──────────────────────────────────────────────────────────────────────────────────────
//    e Exit  b Back  a Auto ○  x ×1 ●  m Music ●                           Enter: go on
//
// Scenery and titles on the top line, counters at its right; the people on stage; the speaker,
// the line and the game's messages (» before them); answers numbered, their price at the right;
// the toolbar at the bottom with the dialogue area's hint. Widgets without a role are listed in
// reading order in the middle: texts as they are, buttons as "[a] Label", bars as bars. A key
// not pressable now shows as "·" ("[·]"). Windows are framed boxes: after the screen when the
// height is unbounded, over its middle when it is not.
#pragma once

#include <string>
#include <vector>

#include "frontend/Screen.h"

namespace Frontend {

class ScreenFormatter {
public:
    // Below this size the screen only says how large the terminal must be.
    static constexpr int kMinWidth = 50;
    static constexpr int kMinHeight = 16;

    // The whole screen at `width` columns (at least kMinWidth), as many lines as it takes.
    static std::vector<std::string> Format(const Screen& screen, int width);
    // Exactly `height` lines of at most `width` columns: when the screen does not fit, the
    // people on stage, blank lines, the top rule and line go first, then the first lines of the
    // middle, so that the answers and the toolbar stay. Below the minimum size, the size needed.
    static std::vector<std::string> Format(const Screen& screen, int width, int height);
    // The lines of Format(screen, width) joined, each ended with "\n".
    static std::string FormatText(const Screen& screen, int width);
    // `height` lines saying that a terminal of width×height is smaller than kMinWidth columns
    // by `neededHeight` rows, shown in place of the screen.
    static std::vector<std::string> TooSmall(int width, int height, int neededHeight);
};

}  // namespace Frontend
