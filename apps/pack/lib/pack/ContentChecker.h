// Checks an authored content folder before anything is packed, and works out what each bundle
// depends on. Every story build is linted; then every asset a build names is looked for where
// the game will look for it: backgrounds and music in the bundle named like them in lower case,
// a character's art in the bundle named like the character, the heroine's art in the season's
// customisation bundle (a face for every race), global-screen portraits and kinds in "ui", items
// and illustrations in the episode's own bundle, posters and descriptions of every episode in
// the season's posters bundle. All problems are reported, not only the first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pack/ContentFolder.h"
#include "story/loading/ContentProblem.h"

namespace Pack {

struct CheckResult {
    std::vector<Dialogue::ContentProblem> problems;  // errors and warnings
    // Bundle name -> its direct dependencies, in name order (only bundles that have some).
    std::map<std::string, std::vector<std::string>> dependencies;

    bool HasErrors() const;
};

CheckResult CheckContent(const ContentFolder& folder);

// The seven race keys and the words that mark their face sprites, in the order the game tests
// them.
struct RaceWord {
    const char* key;
    const char* word;
};
inline constexpr RaceWord kRaceWords[] = {
    {"Asian", "asian"}, {"European", "european"}, {"Black", "black"},     {"Indian", "indian"},
    {"Latin", "latin"}, {"Afro", "afro"},         {"Arabian", "arabian"},
};

// Bundles every episode loads, whatever its builds use.
inline constexpr const char* kDefaultBundle = "girls dressing room";
inline constexpr const char* kUiBundle = "ui";
inline constexpr const char* kSeasonPostersBundle = "season posters";
inline constexpr const char* kAchievementsBundle = "achievments";

}  // namespace Pack
