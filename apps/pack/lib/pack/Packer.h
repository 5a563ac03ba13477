// encore-pack's work: an authored content folder in, bundles and their manifests out. Nothing is
// written when the content has any error. A bundle file or manifest is only rewritten when its
// bytes changed, so packing unchanged content leaves the output folder as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "story/loading/ContentProblem.h"

namespace Pack {

struct PackResult {
    std::vector<Dialogue::ContentProblem> problems;  // errors stop the pack; warnings do not
    std::vector<std::string> bundles;                // every bundle packed, the main one last
    int filesWritten = 0;                            // files whose bytes changed

    bool ok() const;
};

enum class PackMode { Write = 0, CheckOnly = 1 };

// Packs `source` into `output` (created when missing). Warns about each node id the last pack
// into `output` had and this one drops (saved positions are node ids). CheckOnly reports the
// same problems and writes nothing; its `output` may be empty (no dropped-id check then).
PackResult PackContent(const std::filesystem::path& source, const std::filesystem::path& output,
                       PackMode mode = PackMode::Write);

}  // namespace Pack
