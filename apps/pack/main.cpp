// encore-pack: packs an authored content folder into bundles and manifests, checks one, or tags
// its story scripts. See `encore-pack --help`. Exits 0 on success, 1 when there was an error
// (nothing is written then), 2 on wrong usage.
#include <cstdio>
#include <string>
#include <vector>

#include "pack/Packer.h"
#include "pack/ScriptTagger.h"

namespace {

// Goes to standard output when help is asked for and to standard error on wrong usage. Both print
// it through "%s", so a percent sign in the text would not be taken as a format.
constexpr const char* kUsage =
    "usage: encore-pack SRC OUT       check the authored folder SRC and pack it into OUT\n"
    "       encore-pack check SRC [OUT]\n"
    "                                 check SRC only, writing nothing; with OUT, also say which\n"
    "                                 node ids of the last pack into OUT would be dropped\n"
    "       encore-pack tag SRC       give every node line of the story scripts (builds/*.story)\n"
    "                                 under SRC its id, once; tagged lines keep theirs\n"
    "       encore-pack untag FILE...  take the ids off the lines of these scripts, so that a\n"
    "                                 copied build gets fresh ones from the next tag\n"
    "       encore-pack --help        this text\n"
    "\n"
    "SRC holds seasons.json, bundles/<bundle>/... and optionally art.txt (placeholder art the\n"
    "packer draws where the folder has no such file). Builds are builds/NAME.json or story\n"
    "scripts builds/NAME.story (docs/story-script.md). Every problem is printed as\n"
    "FILE[:LINE:COLUMN]: error|warning: [node \"ID\": ]MESSAGE; any error stops the pack.\n"
    "Packing records the node ids in OUT/.node-ids and warns when a later pack drops one: a\n"
    "player saved on a dropped node starts its build again.\n";

// Prints warnings as well as errors, but adds the closing summary only when there are errors;
// `stopped` is the end of that summary. The count it returns lets each command choose its exit
// code.
int Report(const std::vector<Dialogue::ContentProblem>& problems, const char* stopped) {
    int errors = 0;
    for (const Dialogue::ContentProblem& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.ToString().c_str());
        errors += problem.IsError() ? 1 : 0;
    }
    if (errors > 0) {
        std::fprintf(stderr, "encore-pack: %d error(s); %s\n", errors, stopped);
    }
    return errors;
}

int PackInto(const std::string& source, const std::string& output) {
    Pack::PackResult result = Pack::PackContent(source, output);
    // Called on success too, since a pack that went through may still carry warnings, such as
    // dropped node ids.
    if (Report(result.problems, "nothing was packed") > 0) {
        return 1;
    }
    std::printf("encore-pack: %zu bundles, %d files written to %s\n", result.bundles.size(),
                result.filesWritten, output.c_str());
    return 0;
}

int Check(const std::string& source, const std::string& output) {
    // CheckOnly returns before the output folder is created, so OUT is only read, for its record
    // of node ids.
    Pack::PackResult result = Pack::PackContent(source, output, Pack::PackMode::CheckOnly);
    if (Report(result.problems, "the content does not pack") > 0) {
        return 1;
    }
    std::printf("encore-pack: %s packs\n", source.c_str());
    return 0;
}

int Tag(const std::string& source) {
    Pack::TagResult result = Pack::TagScripts(source);
    // TagScripts carries on past a file it cannot read or write, so the exit code 1 can come with
    // other scripts already tagged.
    if (Report(result.problems, "some scripts were not tagged") > 0) {
        return 1;
    }
    std::printf("encore-pack: %d line(s) tagged in %d file(s)\n", result.linesTagged,
                result.filesChanged);
    return 0;
}

int Untag(const std::vector<std::string>& files) {
    // The two iterators build a list of paths from the strings, each converted on the way.
    Pack::TagResult result = Pack::UntagScripts({files.begin(), files.end()});
    if (Report(result.problems, "some scripts were not changed") > 0) {
        return 1;
    }
    std::printf("encore-pack: %d id(s) taken off in %d file(s); `encore-pack tag` gives new ones\n",
                result.linesTagged, result.filesChanged);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Leaves out the program name, so args[0] is the first word the user typed.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s", kUsage);
        return 0;
    }
    // The named commands must be tested before the plain SRC OUT form, because "tag SRC" and
    // "check SRC" are two words as well. A source folder really called "tag" can be given as
    // "./tag".
    if (!args.empty() && args[0] == "tag" && args.size() == 2) {
        return Tag(args[1]);
    }
    if (!args.empty() && args[0] == "untag" && args.size() >= 2) {
        return Untag({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "check" && (args.size() == 2 || args.size() == 3)) {
        return Check(args[1], args.size() == 3 ? args[2] : "");
    }
    // The dash test keeps a mistyped option from being taken as a source folder. What matches no
    // form, such as "untag" with no files, falls through to the usage text and exit code 2.
    if (args.size() == 2 && !args[0].starts_with("-")) {
        return PackInto(args[0], args[1]);
    }
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}
