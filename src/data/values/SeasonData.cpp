/*
 * Gives a new season its starting values and marks, and turns its stored text of passed episodes
 * into numbers. The list is worked out from the text at each call, and nothing in the season
 * changes.
 */
#include "data/values/SeasonData.h"

#include <algorithm>
#include <string_view>

#include "data/values/DecimalText.h"

namespace {

// Splits at "\r\n", "\r" and "\n", dropping empty pieces.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Runs one step past the last character so that a final piece without a line end is still
    // added.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        if (i > start) {
            pieces.push_back(text.substr(start, i - start));
        }
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    return pieces;
}

}  // namespace

SeasonData::SeasonData() {
    // Single values start written; collections and the outfit type start clean.
    for (DataValue<NullableString>* text :
         {&current_episode, &current_build, &current_node, &Name, &race, &hair, &hair_color, &bg,
          &bg_direction, &dress, &inactive_buttons, &globalscreen, &complete_episodes, &music,
          &episodesPassed}) {
        // Replaces the null default with an empty text and sets the written mark.
        text->SetValue("");
    }
    isEpisodeStarted.SetValue(false);
    isCompleted.SetValue(false);
}

std::vector<int> SeasonData::EpisodesPassed() const {
    std::vector<int> numbers;
    const NullableString& text = episodesPassed.Value();
    if (!text) {
        return numbers;
    }
    // These views point into the stored text, so it must not be rewritten during the loop.
    std::vector<std::string_view> seen;
    for (std::string_view piece : SplitLines(*text)) {
        // Repeats are compared as text, before parsing: "3", "3", "03" gives 3, 3.
        if (std::find(seen.begin(), seen.end(), piece) != seen.end()) {
            continue;
        }
        seen.push_back(piece);
        if (std::optional<int> number = DecimalText::Parse(piece)) {
            numbers.push_back(*number);
        }
    }
    return numbers;
}
