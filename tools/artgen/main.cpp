// encore-artgen ART_LIST OUT_DIR: writes the placeholder art that ART_LIST names into OUT_DIR, for
// tools that want the files on disk (the packer draws the same art itself).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "artgen/ArtList.h"
#include "artgen/Placeholder.h"

namespace fs = std::filesystem;
using namespace ArtGen;

// Reads and parses the whole art list, then draws each entry at the default scale and writes it
// under OUT_DIR at the entry's own path. Parse, draw and write problems gather in one vector, so a
// bad entry does not stop the others; if there are any, the exit code is 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: encore-artgen ART_LIST OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "encore-artgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    std::vector<ArtEntry> entries = ParseArtList(text.str(), errors);
    for (const ArtEntry& entry : entries) {
        std::optional<std::string> bytes = DrawPlaceholder(entry.kind, entry.path);
        if (!bytes) {
            errors.push_back(entry.path + ": unknown kind \"" + entry.kind + "\"");
            continue;
        }
        fs::path target = fs::path(argv[2]) / entry.path;
        // With an error code passed in, a failure here does not throw; the file then fails to open
        // and is reported below.
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        // Text mode on Windows would expand newline bytes inside the PNG or WAV data.
        std::ofstream out(target, std::ios::binary);
        out << *bytes;
        if (!out) {
            errors.push_back(entry.path + ": cannot be written");
        }
    }
    for (const std::string& error : errors) {
        std::fprintf(stderr, "encore-artgen: %s\n", error.c_str());
    }
    std::printf("encore-artgen: %zu files\n", entries.size());
    return errors.empty() ? 0 : 1;
}
