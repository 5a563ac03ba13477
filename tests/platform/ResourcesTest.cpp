/*
 * Checks lookup of the embedded resources by name: an unknown name yields an empty optional, and
 * each listed entry is found with its size intact.
 */
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

// Find reports a missing name through an empty optional, so a caller must test the result before
// using it.
TEST(Resources, UnknownNamesAreNone) {
    EXPECT_FALSE(Platform::Resources::Find("no such resource.json").has_value());
}

// The list from All drives the lookups, so a new resource is covered without a change here. Only
// the sizes are compared, not the bytes.
TEST(Resources, EveryEmbeddedResourceIsFoundByName) {
    for (const auto& entry : Platform::Resources::All()) {
        auto found = Platform::Resources::Find(entry.name);
        ASSERT_TRUE(found.has_value()) << entry.name;
        EXPECT_EQ(found->size(), entry.text.size());
    }
}
