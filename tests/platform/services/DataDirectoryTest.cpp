/*
 * Checks that a configured data root is made when first asked for, and that its trailing slash is
 * dropped.
 */
#include "platform/services/DataDirectory.h"

#include <gtest/gtest.h>

#include "platform/services/TestTempFolder.h"

namespace {

using Platform::DataDirectory;

TEST(DataDirectory, ASetRootIsCreatedOnFirstUseAndGivenWithoutTrailingSeparator) {
    TestTempFolder folder;
    const auto root = folder.path() / "nested" / "data";
    DataDirectory::SetRoot(root.string() + "/");

    EXPECT_EQ(DataDirectory::PersistentDataPath() + "/requests.dat",
              root.string() + "/requests.dat");
    EXPECT_TRUE(std::filesystem::is_directory(root));
    // The root is static, so it is cleared for later tests.
    DataDirectory::SetRoot({});
}

}  // namespace
