// The list of placeholder pictures and sounds to make, one per line: a kind, a space, and an
// output path relative to the content folder. Paths may hold spaces and brace groups, which
// expand to every combination ("faces/{asian,latin}/{Basic,Happy}.png" is four files). Lines
// starting with '#' and empty lines are skipped.
#pragma once

#include <string>
#include <vector>

namespace ArtGen {

struct ArtEntry {
    std::string kind;
    std::string path;
};

// Every entry of `text`, braces expanded; lines that are not "kind path" go to `errors`.
std::vector<ArtEntry> ParseArtList(const std::string& text, std::vector<std::string>& errors);

// "a{b,c}d{e,f}" -> abde, abdf, acde, acdf. Unbalanced braces are kept as they are.
std::vector<std::string> ExpandBraces(const std::string& pattern);

}  // namespace ArtGen
