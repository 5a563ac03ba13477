// encore-pack SRC OUT: packs the authored content folder SRC into bundles and manifests in OUT,
// after checking every story build and every asset the builds name. Prints every problem; exits
// with 1 when there was an error (nothing is written then), 2 on wrong usage.
#include <cstdio>
#include <string>

#include "pack/Packer.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: encore-pack SRC OUT\n");
        return 2;
    }
    Pack::PackResult result = Pack::PackContent(argv[1], argv[2]);
    int errors = 0;
    for (const Dialogue::ContentProblem& problem : result.problems) {
        std::fprintf(stderr, "%s\n", problem.ToString().c_str());
        errors += problem.IsError() ? 1 : 0;
    }
    if (errors > 0) {
        std::fprintf(stderr, "encore-pack: %d error(s); nothing was packed\n", errors);
        return 1;
    }
    std::printf("encore-pack: %zu bundles, %d files written to %s\n", result.bundles.size(),
                result.filesWritten, argv[2]);
    return 0;
}
