// The bundle reader's fuzz seeds (fuzz/seeds/bundle_reader, written by fuzz/tools/make_seeds.cpp)
// are archives whose entries all pass their CRC check, so that the fuzzer starts from inputs that
// reach the index reader and beyond; a change of the format that breaks them shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bundles/Bundle.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BundleReaderSeeds, EverySeedPassesTheArchiveAndCrcChecks) {
    const fs::path seeds =
        fs::path(ENCORE_TEST_FIXTURES) / ".." / ".." / "fuzz" / "seeds" / "bundle_reader";
    int read = 0;
    int refusedByIndex = 0;
    for (const auto& entry : fs::directory_iterator(seeds)) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto result = Content::Bundle::FromBytes(FileBytes(entry.path()));
        EXPECT_EQ(result.error.find("not a bundle archive"), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find("is damaged"), std::string::npos) << result.error;
        (result.bundle ? read : refusedByIndex) += 1;
    }
    EXPECT_GE(read, 5);
    EXPECT_GE(refusedByIndex, 5);
}

}  // namespace
