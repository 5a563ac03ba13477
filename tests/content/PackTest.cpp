// The packer over a small authored folder (tests/fixtures/content/small): it packs what is
// complete, derives each episode's dependencies, keeps bytes and versions when nothing changed,
// and refuses content with a missing asset or a story error, naming every problem.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pack/Packer.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/TestTempFolder.h"

namespace fs = std::filesystem;
using namespace Content;

namespace {

// Gives the exact bytes, or an empty string if the file cannot be opened.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file if it exists. The temporary stream closes at the end of the statement, so a
// pack that follows sees the whole text.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Holds warnings as well as errors, so a text found here does not by itself mean that the pack was
// refused; that is what ok() tells.
std::string Problems(const Pack::PackResult& result) {
    std::string all;
    for (const Dialogue::ContentProblem& problem : result.problems) {
        all += problem.ToString() + "\n";
    }
    return all;
}

class PackTest : public ::testing::Test {
protected:
    // Each test gets a new copy of the authored folder, so it may edit and delete files without
    // touching the fixtures or another test.
    void SetUp() override {
        fs::copy(fs::path(ENCORE_TEST_FIXTURES) / "content/small", source(),
                 fs::copy_options::recursive);
    }
    fs::path source() const { return _folder.path() / "src"; }
    fs::path output() const { return _folder.path() / "out"; }
    fs::path bundles() const { return source() / "bundles"; }

    // Packs and expects a refusal that names each of `expected`, with nothing written.
    void ExpectRefused(const std::vector<std::string>& expected) {
        Pack::PackResult result = Pack::PackContent(source(), output());
        std::string problems = Problems(result);
        EXPECT_FALSE(result.ok());
        // The texts may stand in different problems and in any order; when one is missing, the
        // full list is printed.
        for (const std::string& text : expected) {
            EXPECT_NE(problems.find(text), std::string::npos) << "missing: " << text << "\nin:\n"
                                                              << problems;
        }
        // The bundle "episode 1" stands for the whole output here. The check holds only as long as
        // no pack has succeeded earlier in the same test, because a refused pack leaves older
        // output where it is.
        EXPECT_FALSE(fs::exists(output() / "episode 1"));
    }

private:
    TestTempFolder _folder;
};

TEST_F(PackTest, PacksEveryBundleWithDependenciesDerivedFromTheBuilds) {
    Pack::PackResult result = Pack::PackContent(source(), output());
    ASSERT_TRUE(result.ok()) << Problems(result);
    EXPECT_TRUE(result.problems.empty()) << Problems(result);  // not even warnings
    // The main bundle comes last in the list of what was packed.
    EXPECT_EQ(result.bundles.back(), "Android");

    std::string mainText = ReadText(output() / "Android.manifest");
    EXPECT_TRUE(BundleManifest::IsManifestText(mainText));
    BundleReadResult main = Bundle::FromBytes(ReadText(output() / "Android"));
    ASSERT_TRUE(main.bundle) << main.error;
    const BundleAsset* listing = main.bundle->Find("AssetBundleManifest");
    ASSERT_NE(listing, nullptr);
    std::string error;
    std::optional<AssetBundleManifest> manifest =
        AssetBundleManifest::FromJson(listing->bytes, error);
    ASSERT_TRUE(manifest) << error;

    // The comparison includes the order, which is alphabetical. The bundle "girls dressing room"
    // is not among these, although a pack without it is refused.
    const std::vector<std::string> episodeNeeds{"beach_day", "characters_s1", "customization_s1",
                                                "kai",       "theme_calm",    "ui"};
    EXPECT_EQ(manifest->GetAllDependencies("episode 1"), episodeNeeds);
    EXPECT_EQ(manifest->GetAllDependencies("achievments"),
              std::vector<std::string>{"illustrations_s1"});

    // Every bundle named there is on disk, opens, and its manifest's version is its content hash.
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        std::string bytes = ReadText(output() / name);
        BundleReadResult read = Bundle::FromBytes(bytes);
        // ASSERT is needed because the next line reads from the bundle.
        ASSERT_TRUE(read.bundle) << name << ": " << read.error;
        EXPECT_EQ(read.bundle->Name(), name);
        std::string text = ReadText(output() / (name + ".manifest"));
        EXPECT_EQ(BundleManifest::VersionText(text), BundleManifest::ContentHash(bytes)) << name;
    }
    BundleReadResult episode = Bundle::FromBytes(ReadText(output() / "episode 1"));
    ASSERT_TRUE(episode.bundle);
    // An asset can be found by its name and kind, and its stored path is in lower case.
    EXPECT_EQ(episode.bundle->Find("Start", AssetKind::StoryBuild)->path, "builds/start.json");
    // The search ignores case while the asset keeps its name as written: "illu_sunset" finds
    // "Illu_Sunset".
    EXPECT_EQ(episode.bundle->Find("illu_sunset")->name, "Illu_Sunset");
}

TEST_F(PackTest, RepackingUnchangedContentRewritesNothingAndAChangeMovesOnlyItsBundle) {
    ASSERT_TRUE(Pack::PackContent(source(), output()).ok());
    std::string episode = ReadText(output() / "episode 1.manifest");
    std::string kai = ReadText(output() / "kai.manifest");

    Pack::PackResult again = Pack::PackContent(source(), output());
    ASSERT_TRUE(again.ok());
    // Nothing was written at all, not even the main bundle, so the output must not hold anything
    // that changes from run to run, such as the time.
    EXPECT_EQ(again.filesWritten, 0);

    // Only the bytes of one picture change, and the names in the bundle stay as they are. That is
    // why the listing and the bundles that depend on kai have no reason to change.
    WriteText(bundles() / "kai/Casual.png", ReadText(bundles() / "kai/Smile.png") + "x");
    Pack::PackResult changed = Pack::PackContent(source(), output());
    ASSERT_TRUE(changed.ok());
    // The episode depends on kai, yet its manifest must stay the same: a version covers a bundle's
    // own bytes and not those of its dependencies.
    EXPECT_EQ(ReadText(output() / "episode 1.manifest"), episode);
    EXPECT_NE(BundleManifest::VersionText(ReadText(output() / "kai.manifest")),
              BundleManifest::VersionText(kai));
    EXPECT_EQ(changed.filesWritten, 2);  // kai and its manifest; the listing did not change
}

TEST_F(PackTest, RefusesMissingAssetsNamingEachOne) {
    // The path to remove is relative to bundles/ and may be a single file or a whole bundle
    // folder, as with "theme_calm".
    struct Case {
        const char* remove;
        const char* problem;
    } cases[] = {
        {"beach_day/Beach_Day.png",
         "episode 1/builds/Start.json: error: node \"e1-start-1\": background \"Beach_Day\" is not "
         "in bundle \"beach_day\""},
        {"theme_calm", "music \"Theme_Calm\" needs bundle \"theme_calm\", which does not exist"},
        {"kai/Smile.png", "node \"e1-start-2\": character art \"Smile\" is not in bundle \"kai\""},
        {"customization_s1/faces/latin/Happy.png",
         "node \"e1-start-3\": heroine face \"Happy\" is missing in bundle \"customization_s1\" "
         "for: Latin"},
        {"customization_s1/dresses/Dress_Red.png",
         "dress \"Dress_Red\" is not in bundle \"customization_s1\""},
        {"ui/portraits/kai.png", "portrait \"kai\" is not in bundle \"ui\""},
        {"ui/kinds/WithStar.png", "dialogue kind \"WithStar\" is not in bundle \"ui\""},
        {"episode 1/items/Item_Shell.png",
         "item picture \"Item_Shell\" is not in bundle \"episode 1\""},
        {"achievments/achievements/s1_sunset.json",
         "illustration unlocks \"s1_sunset\", which no achievement record has"},
        {"illustrations_s1/Illu_Sunset.png",
         "achievments/achievements/s1_sunset.json: error: the achievement picture \"Illu_Sunset\""},
        {"posters/descriptions/s1/episode 1.txt",
         "the description \"episode 1\" is not in bundle \"posters\""},
        {"characters_s1/markers/Markers_s1.asset", "no markers asset \"markers/Markers_s1.asset\""},
        {"girls dressing room", "needs bundle \"girls dressing room\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        // Lies beside the source folder and not in it, so the packer does not come across the
        // asset that was moved away.
        fs::path saved = source().parent_path() / "saved";
        fs::rename(bundles() / c.remove, saved);
        ExpectRefused({c.problem});
        // Puts the asset back so that the next case lacks only its own. ExpectRefused uses EXPECT,
        // so this line is reached even when a case fails.
        fs::rename(saved, bundles() / c.remove);
    }
}

TEST_F(PackTest, RefusesStoryErrorsAndListsEveryProblemAtOnce) {
    std::string start = ReadText(bundles() / "episode 1/builds/Start.json");
    // A connection to a node that does not exist, and an id another build already uses.
    start.replace(start.find("\"e1-start-3\"\n"), 12, "\"e1-start-9\"\n");
    WriteText(bundles() / "episode 1/builds/Start.json", start);
    std::string dress = ReadText(bundles() / "episode 1/builds/Dress.json");
    // The ten characters of "e1-dress-1" give way to an id that the build Start already uses.
    dress.replace(dress.find("e1-dress-1"), 10, "e1-start-1");
    WriteText(bundles() / "episode 1/builds/Dress.json", dress);
    // A third fault of another sort, a missing picture, which the two story errors must not hide.
    fs::remove(bundles() / "kai/Casual.png");

    // All of these must come out of one pack, so the checks have to go on after the first error.
    ExpectRefused({"episode 1/builds/Start.json: error: node \"e1-start-2\"", "e1-start-9",
                   "\"e1-start-1\"", "character art \"Casual\" is not in bundle \"kai\""});
}

TEST_F(PackTest, RefusesGlobalScreenEntriesThatTheStoredHubCannotHold) {
    // The hub is stored as "portrait kind build" lines split at spaces.
    std::string hub = ReadText(bundles() / "episode 1/builds/Hub.json");
    const std::string build = "\"build\": \"Dress\"";
    // With "Try on" as the build, a stored line would split into four words and not three, and the
    // build's name could not be read back.
    hub.replace(hub.find(build), build.size(), "\"build\": \"Try on\"");
    WriteText(bundles() / "episode 1/builds/Hub.json", hub);
    ExpectRefused({"must be single words, not \"Try on\""});
}

TEST_F(PackTest, RefusesALineFeedInAHubsPositionAndWarnsOfAHubWithoutStarredEntries) {
    const std::string hubFile = "episode 1/builds/Hub.json";
    const std::string original = ReadText(bundles() / hubFile);
    // Starts from the original text each time, so the second edit does not carry the line feed of
    // the first. The text to replace must occur in the file, since replace throws when the search
    // finds nothing.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string hub = original;
        hub.replace(hub.find(from), from.size(), to);
        WriteText(bundles() / hubFile, hub);
    };

    // The doubled backslash writes the two characters \n into the file, which is the JSON escape
    // for a line feed, so the JSON stays valid and only the decoded value breaks the rule.
    edited("\"next_build\": \"Dress\"", "\"next_build\": \"Dress\\nDress\"");
    ExpectRefused({"stored as lines, so they hold no line feed"});

    edited("\"type\": \"WithStar\"", "\"type\": \"Common\"");
    // The kind Common needs its own picture in the bundle ui, or the pack would be refused for
    // that and the warning could not be seen alone. The bytes of the other picture will do.
    WriteText(bundles() / "ui/kinds/Common.png", ReadText(bundles() / "ui/kinds/WithStar.png"));
    Pack::PackResult result = Pack::PackContent(source(), output());
    // A warning leaves the pack valid; only errors refuse it. This pack must come after
    // ExpectRefused, which expects that no output is there yet.
    EXPECT_TRUE(result.ok()) << Problems(result);
    EXPECT_NE(Problems(result).find(hubFile + ": warning: node \"e1-hub-1\": no entry of this "
                                              "global screen is WithStar"),
              std::string::npos)
        << Problems(result);
}

TEST_F(PackTest, RefusesMalformedSettingsRecordsAndUnknownFiles) {
    // These paths start at the source folder and not at bundles/, because seasons.json lies
    // outside the bundles.
    struct Case {
        const char* file;
        const char* text;
        const char* problem;
    } cases[] = {
        {"seasons.json", "[]", "seasons.json: error: not an object with a list"},
        {"seasons.json", "{\"seasonConfigsList\":[{\"seasonNumber\":2}]}",
         "season 1 needs its seasonNumber"},
        {"bundles/achievments/achievements/s1_sunset.json", "{",
         "an achievement needs the texts achievmentName"},
        {"bundles/ui/notes.doc", "", "ui/notes.doc: error: unknown asset type"},
        {"bundles/characters_s1/characters/kai.json", "{\"Name\": 3}", "kai.json: error"},
        // Last: its folder stays behind.
        {"bundles/extra.manifest/a.txt", "", "must not end like a manifest file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path file = source() / c.file;
        // Has to be asked before the file is written. A file that was there gets its old text back
        // afterwards, and a new one is removed, so that its problem does not turn up in the next
        // case.
        bool existed = fs::exists(file);
        std::string saved = existed ? ReadText(file) : "";
        WriteText(file, c.text);
        ExpectRefused({c.problem});
        if (existed) {
            WriteText(file, saved);
        } else {
            fs::remove(file);
        }
    }
}

// ExpectRefused cannot be used here, as it expects no bundle in the output, while the first pack
// has put one there.
TEST_F(PackTest, ExistingOutputIsLeftAloneWhenContentIsRefused) {
    ASSERT_TRUE(Pack::PackContent(source(), output()).ok());
    std::string before = ReadText(output() / "episode 1");
    fs::remove(bundles() / "beach_day/Beach_Day.png");
    EXPECT_FALSE(Pack::PackContent(source(), output()).ok());
    // The refused pack must leave the bundle of the last good one unchanged to the byte, so a game
    // served from this folder keeps working.
    EXPECT_EQ(ReadText(output() / "episode 1"), before);
}

}  // namespace
