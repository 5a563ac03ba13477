// Turns a captured screen into lines of plain text for a terminal of a given width: the same
// lines are drawn in the terminal and printed in headless transcripts.
//
//   Text      its visible characters, wrapped at the width
//   Image     [Background: bg_park]       (sprite name, or colour as #RRGGBB)
//   Bar       Progress [######----] 60%
//   Button    [a] Play   ([ ] when a press would not reach it now; digits for answers)
//   Tap       [Enter] tap to go on        (nothing while a window covers it)
// A higher canvas sorting order (a window, the blocker) starts after a rule of dashes.
#pragma once

#include <string>
#include <vector>

#include "frontend/Screen.h"

namespace Frontend {

class ScreenFormatter {
public:
    static constexpr int kMinWidth = 20;

    // Lines of at most `width` characters (not less than kMinWidth), without line ends.
    static std::vector<std::string> Format(const Screen& screen, int width);
    // Lines fitted to `height` rows as well: when they do not fit, images (decoration) are left
    // out first, then the first lines, so that what was drawn last (windows, answers) stays.
    static std::vector<std::string> Format(const Screen& screen, int width, int height);
    // The lines joined with "\n", each line ended.
    static std::string FormatText(const Screen& screen, int width);

private:
    static std::string LineOf(const ScreenItem& item, int width);
};

}  // namespace Frontend
