// Manifest texts (the version the game reads from the sixth line) and the dependency manifest.
#include <gtest/gtest.h>

#include "platform/bundles/BundleManifest.h"

using namespace Content;

// The value lies between the first colon of the sixth line and the next colon or the line's end,
// so "Hash: abc: tail" gives "abc". The key itself is not checked here. A sixth line that is
// absent, empty or has no colon gives an empty version, while a missing final line feed does no
// harm.
TEST(BundleManifestTest, VersionTextIsTheTrimmedValueOfTheSixthLine) {
    struct Case {
        const char* text;
        const char* version;
    } cases[] = {
        {"1\n2\n3\n4\n5\n    Hash: abc123 \n7\n", "abc123"},
        {"1\n2\n3\n4\n5\nHash:abc\n", "abc"},
        {"1\n2\n3\n4\n5\nHash: abc: tail\n", "abc"},
        {"1\n2\n3\n4\n5\n  Hash: last line without feed", "last line without feed"},
        {"1\n2\n3\n4\n5\nno colon here\n", ""},
        {"1\n2\n3\n4\n5\n", ""},
        {"1\n2\n3\n4", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BundleManifest::VersionText(c.text), c.version) << c.text;
    }
}

// The hash depends on the bundle's bytes: equal bytes give an equal hash, and one changed letter
// gives another. Its 32 characters are also what VersionText reads back from the written manifest.
TEST(BundleManifestTest, ManifestCarriesTheContentHashAsItsVersion) {
    BundleManifest manifest = BundleManifest::ForBundle("bundle bytes");
    manifest.assets = {"builds/start.json"};
    manifest.dependencies = {"ui", "customization_s3"};
    std::string text = manifest.ToText();

    EXPECT_TRUE(BundleManifest::IsManifestText(text));
    EXPECT_EQ(manifest.hash.size(), 32u);
    EXPECT_EQ(BundleManifest::VersionText(text), manifest.hash);
    EXPECT_EQ(BundleManifest::ForBundle("bundle bytes").hash, manifest.hash);
    EXPECT_NE(BundleManifest::ForBundle("bundle bytez").hash, manifest.hash);
    EXPECT_EQ(BundleManifest::Crc32("123456789"), 0xCBF43926u);  // the standard check value
    // The checksum is written in decimal on a line of its own, hence the line feeds on both sides
    // of the searched text.
    EXPECT_NE(text.find("\nCRC: " + std::to_string(manifest.crc) + "\n"), std::string::npos);
    EXPECT_NE(text.find("- customization_s3\n"), std::string::npos);
    // A web page received in place of a manifest must not pass as one.
    EXPECT_FALSE(BundleManifest::IsManifestText("<html>not found</html>"));
}

TEST(BundleManifestTest, MainManifestListsEveryBundleAndKeepsTheHashOnTheSixthLine) {
    AssetBundleManifest bundles;
    bundles.SetDependencies("episode 1_s3", {"ui", "customization_s3"});
    bundles.SetDependencies("ui", {});
    // Filling the bundles member is what adds the list of bundles to the text. The list must come
    // after the sixth line, or VersionText would no longer find the hash.
    BundleManifest main = BundleManifest::ForBundle("main");
    main.bundles = bundles;
    std::string text = main.ToText();

    EXPECT_EQ(BundleManifest::VersionText(text), main.hash);
    EXPECT_NE(text.find("      Name: episode 1_s3\n      Dependencies:\n"
                        "        Dependency_0: ui\n        Dependency_1: customization_s3\n"),
              std::string::npos);
    // A bundle without dependencies is written with {} on the same line instead of numbered
    // entries.
    EXPECT_NE(text.find("      Name: ui\n      Dependencies: {}\n"), std::string::npos);
}

// From episode 2_s3 the walk takes customization_s3 and ui, then adds hair through
// customization_s3, whose ui is already listed. Hair adds fonts, and its link back to episode 2_s3
// is dropped, so the start never appears in its own list and the cycle ends.
TEST(BundleManifestTest, AllDependenciesAreDirectOnesFirstThenIndirectOnesOnceEach) {
    AssetBundleManifest manifest;
    manifest.SetDependencies("episode 2_s3", {"customization_s3", "ui"});
    manifest.SetDependencies("customization_s3", {"ui", "hair"});
    manifest.SetDependencies("hair", {"episode 2_s3", "fonts"});  // a cycle back to the start
    manifest.SetDependencies("ui", {});

    EXPECT_EQ(manifest.GetAllDependencies("episode 2_s3"),
              (std::vector<std::string>{"customization_s3", "ui", "hair", "fonts"}));
    EXPECT_EQ(manifest.GetDirectDependencies("hair"),
              (std::vector<std::string>{"episode 2_s3", "fonts"}));
    EXPECT_TRUE(manifest.GetAllDependencies("unknown").empty());
    // The names come back sorted, not in the order they were set. Fonts is missing because it was
    // only named as a dependency and never given an entry of its own.
    EXPECT_EQ(manifest.GetAllAssetBundles(),
              (std::vector<std::string>{"customization_s3", "episode 2_s3", "hair", "ui"}));

    std::string error;
    // The round trip through JSON must also keep the cycle and the empty list of ui.
    std::optional<AssetBundleManifest> read =
        AssetBundleManifest::FromJson(manifest.ToJson(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, manifest);
}

// The empty text is no JSON at all, and the others are valid JSON of the wrong shape. The last one
// shows that a bundle must carry its dependencies member, even if it has none to name. Each
// refusal has to fill in the error.
TEST(BundleManifestTest, DependencyManifestRefusesOtherJson) {
    const char* bad[] = {"",
                         "[]",
                         "{\"bundles\":{}}",
                         "{\"bundles\":[{\"name\":1}]}",
                         "{\"bundles\":[{\"name\":\"a\",\"dependencies\":[2]}]}",
                         "{\"bundles\":[{\"name\":\"a\"}]}"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(AssetBundleManifest::FromJson(text, error).has_value()) << text;
        EXPECT_NE(error, "") << text;
    }
}
