// The sample content as packed by the build (ENCORE_PACKED_CONTENT_DIR): every bundle the main
// manifest lists opens, and the playable episodes together exercise what the game must handle.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"

namespace fs = std::filesystem;
using namespace Content;

namespace {

// Reads in binary so that hashes are taken over the exact bytes. A file that cannot be opened
// gives an empty string, not an exception.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failure the
// caller gets an empty bundle and goes on, so one bad file is reported without ending the test
// here.
Bundle Open(const std::string& name) {
    BundleReadResult read = Bundle::FromBytes(ReadText(fs::path(ENCORE_PACKED_CONTENT_DIR) / name));
    EXPECT_TRUE(read.bundle) << name << ": " << read.error;
    return read.bundle ? std::move(*read.bundle) : Bundle();
}

// The list of bundles is itself an asset, stored as JSON in the main bundle "Android". If that
// asset is absent, the check fails with an empty error text, because the parser that would fill it
// is not called; the caller then gets an empty listing.
AssetBundleManifest Listing() {
    Bundle main = Open("Android");
    const BundleAsset* asset = main.Find(kDependencyManifestAsset);
    std::string error;
    std::optional<AssetBundleManifest> listing =
        asset ? AssetBundleManifest::FromJson(asset->bytes, error) : std::nullopt;
    EXPECT_TRUE(listing) << error;
    return listing.value_or(AssetBundleManifest());
}

}  // namespace

TEST(PackSampleContentTest, EveryListedBundleOpensAndCarriesItsHashAsVersion) {
    AssetBundleManifest listing = Listing();
    std::vector<std::string> names = listing.GetAllAssetBundles();
    // These names are a minimum: the listing may hold more, but losing one of them fails. The
    // check also keeps the loop below from passing on an empty listing.
    for (const char* expected :
         {"posters", "posters_s2", "posters_s3", "posters_s4", "season posters",
          "girls dressing room", "ui", "achievments", "illustrations_s2", "illustrations_s3",
          "episode 1", "episode 2", "episode 1_s3", "episode 2_s3", "episode 3_s3"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        // The raw bytes are kept apart from the opened bundle because the hash is taken over the
        // whole file as it lies on disk.
        std::string bytes = ReadText(fs::path(ENCORE_PACKED_CONTENT_DIR) / name);
        EXPECT_EQ(Open(name).Name(), name);
        std::string manifest = ReadText(fs::path(ENCORE_PACKED_CONTENT_DIR) / (name + ".manifest"));
        // The version in the manifest must equal the hash computed afresh from the file, so a
        // bundle and a manifest from different packs do not pass together.
        EXPECT_EQ(BundleManifest::VersionText(manifest), BundleManifest::ContentHash(bytes))
            << name;
        // The listing must be closed: a bundle may depend only on bundles that are listed too.
        for (const std::string& dependency : listing.GetAllDependencies(name)) {
            EXPECT_NE(std::find(names.begin(), names.end(), dependency), names.end())
                << name << " needs " << dependency;
        }
    }
}

TEST(PackSampleContentTest, PlayableEpisodesUseEveryNodeKindEndTargetAndHubKind) {
    // Filled before the episodes are read, because the build loader is given this set along with
    // each build. The key is the asset's name, not a name from inside the record.
    Dialogue::CharacterSet characters;
    for (const char* bundleName : {"characters_s1", "characters_s3"}) {
        Bundle bundle = Open(bundleName);
        for (const BundleAsset* asset : bundle.AssetsOfKind(AssetKind::CharacterInfo)) {
            auto loaded = Dialogue::CharacterInfoLoader::Load(asset->bytes, asset->path);
            ASSERT_TRUE(loaded.asset) << asset->path;
            characters[asset->name] =
                std::make_shared<const Dialogue::CharacterInfo>(*loaded.asset);
        }
    }
    // Gathered over all the episodes together, so a single episode need not use each kind; the
    // comparisons come after the loops.
    std::set<std::string> kinds, endTargets, hubKinds, unlocked;
    bool premiumAnswer = false, markedLine = false;
    for (const char* episode :
         {"episode 1", "episode 2", "episode 1_s3", "episode 2_s3", "episode 3_s3"}) {
        Bundle bundle = Open(episode);
        for (const BundleAsset* asset : bundle.AssetsOfKind(AssetKind::StoryBuild)) {
            auto loaded =
                Dialogue::BuildLoader::Load(asset->bytes, asset->path, asset->name, characters);
            // A build that does not load ends the test, since the loop below reads its nodes and
            // the sets would be incomplete anyway.
            ASSERT_NE(loaded.graph, nullptr) << episode << "/" << asset->path;
            for (const auto& node : loaded.graph->nodes) {
                kinds.insert(std::string(node->TypeName()));
                // As gives null when the node is of another kind, so each of these blocks runs
                // only for its own kind of node.
                if (const auto* line = node->As<Dialogue::DialogueNode>()) {
                    for (const Dialogue::Answer& answer : line->answers) {
                        // Once true, the flag stays true: a single answer with a cost above 0 in
                        // one of the episodes is enough.
                        premiumAnswer = premiumAnswer || answer.cost > 0;
                    }
                    markedLine = markedLine || !line->markers.empty();
                }
                if (const auto* end = node->As<Dialogue::EndNode>()) {
                    endTargets.insert(end->scene_name);
                    for (const Dialogue::Characters& entry : end->characters) {
                        hubKinds.insert(entry.type);
                    }
                }
                if (const auto* illustration = node->As<Dialogue::IllustrationNode>()) {
                    unlocked.insert(illustration->_id);
                }
            }
        }
    }
    // The whole sets are compared, so a kind that is new in the sample fails the test just as a
    // missing one does, and this list must then be extended. The names must match TypeName letter
    // for letter, "ComparsionNode" included.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"Branch", "ComparsionNode", "ConnectorNode", "DialogueNode",
                                     "EndNode", "IllustrationNode", "ItemNode", "NoteNode",
                                     "PlayerOutfitsNode", "TransitionNode"}));
    EXPECT_EQ(endTargets, (std::set<std::string>{"CharacterBuilder", "DressingUp", "GlobalScreen",
                                                 "MainMenu"}));
    EXPECT_EQ(hubKinds, (std::set<std::string>{"Common", "Rewarded", "WithStar"}));
    EXPECT_TRUE(premiumAnswer);
    EXPECT_TRUE(markedLine);

    std::set<std::string> achievementIds;
    Bundle gallery = Open("achievments");
    for (const BundleAsset* asset : gallery.AssetsOfKind(AssetKind::Achievement)) {
        achievementIds.insert(asset->name);
    }
    // Checked in one direction only: each id that an illustration unlocks must be the name of an
    // achievement asset, while an achievement that no illustration unlocks is accepted.
    for (const std::string& id : unlocked) {
        EXPECT_TRUE(achievementIds.count(id)) << id;
    }
}
