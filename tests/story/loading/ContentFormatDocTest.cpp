// The complete example in docs/content-format.md is the example fixture, word for word, so the
// documented format is the one that loads (the other tests load the fixture).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "story/loading/ContentText.h"

namespace Dialogue {
namespace {

// The ```json block after each line "File `PATH`:", by PATH.
std::vector<std::pair<std::string, std::string>> DocumentedFiles(const std::string& doc) {
    std::vector<std::pair<std::string, std::string>> files;
    std::istringstream lines(doc);
    std::string line;
    std::string path;
    while (std::getline(lines, line)) {
        if (line.starts_with("File `") && line.ends_with("`:")) {
            path = line.substr(6, line.size() - 8);
            continue;
        }
        if (path.empty() || line != "```json") {
            continue;
        }
        std::string block;
        while (std::getline(lines, line) && line != "```") {
            block += line + "\n";
        }
        files.emplace_back(path, block);
        path.clear();
    }
    return files;
}

TEST(ContentFormatDoc, TheDocumentedExampleIsTheExampleFixture) {
    const std::filesystem::path root(ENCORE_SOURCE_DIR);
    const auto doc = ContentText::ReadFile(root / "docs/content-format.md");
    ASSERT_TRUE(doc.has_value());
    const auto files = DocumentedFiles(*doc);
    ASSERT_EQ(files.size(), 5u);
    for (const auto& [path, block] : files) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(path.starts_with("tests/fixtures/story/example/"));
        EXPECT_EQ(ContentText::ReadFile(root / path).value_or("missing"), block);
    }
}

}  // namespace
}  // namespace Dialogue
