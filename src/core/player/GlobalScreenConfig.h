// The text form of a pending global screen, kept in the season's `globalscreen` value so that the
// screen can be rebuilt when the player comes back to it:
//     <sprite name> <type> <build>\n      one line per character
//     <next episode>\n
//     <next build>                         no line end
// The type and the build are single words; a sprite name may hold spaces, so a character line is
// read from its end: the last two fields are the type and the build, the rest is the name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/NodeRecords.h"

class GlobalScreenConfig {
public:
    // Characters' `img` is the sprite name.
    std::vector<Dialogue::Characters> characters;
    std::string nextEpisode;
    std::string nextBuild;

    std::string Build() const;

    // Reads a text made by Build. Lines that are not a character line (fewer than three fields)
    // are skipped; a text of fewer than two lines has no characters, and its only line (if any)
    // is the next build. Sprite names are kept as written.
    static GlobalScreenConfig Parse(std::string_view text);
};
