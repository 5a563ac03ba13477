// The packer with story scripts and placeholder art, over the small authored folder whose first
// build is written as a script: the bundle holds the build's JSON form, problems name the
// script's lines, tagging gives ids once, a pack that drops an id of the last pack says so, and
// the art list is drawn where the folder has no file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pack/NodeIdRecord.h"
#include "pack/Packer.h"
#include "pack/ScriptTagger.h"
#include "platform/bundles/Bundle.h"
#include "platform/services/TestTempFolder.h"
#include "story/loading/BuildLoader.h"

namespace fs = std::filesystem;

namespace {

// Six lines, each with its id after the @, which make six nodes. The tests below rely on that
// count, on the exact ids, and on "heroine" and "item" first occurring at the start of their own
// lines, where they cut or insert text.
constexpr const char* kStartScript =
    "scene Beach_Day music Theme_Calm @e1-start-1\n"
    "kai (Casual, Smile): Welcome. @e1-start-2\n"
    "heroine (None, Happy): Thanks. @e1-start-3\n"
    "item Item_Shell: Shell @e1-start-4\n"
    "illustration Illu_Sunset s1_sunset: Sunset @e1-start-5\n"
    "continue Hub @e1-start-6\n";

// Binary reading keeps line ends as they are, which the comparisons of whole files below need.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces a file that is already there and makes its folders if needed. The stream is a
// temporary, so the text is on disk before the next statement calls the packer.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Joins errors and warnings alike, one to a line. The tests search this text for a part of a
// message, so further problems beside the expected one do not fail them.
std::string Problems(const std::vector<Dialogue::ContentProblem>& problems) {
    std::string all;
    for (const Dialogue::ContentProblem& problem : problems) {
        all += problem.ToString() + "\n";
    }
    return all;
}

class PackScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(ENCORE_TEST_FIXTURES) / "content/small", source(),
                 fs::copy_options::recursive);
        // The JSON form has to go before the script is written, because a build present in both
        // forms is refused.
        fs::remove(builds() / "Start.json");
        WriteText(builds() / "Start.story", kStartScript);
    }
    fs::path source() const { return _folder.path() / "src"; }
    fs::path output() const { return _folder.path() / "out"; }
    fs::path builds() const { return source() / "bundles/episode 1/builds"; }

    // Reads from the output folder, so a pack must have succeeded first. A bundle that does not
    // open fails the test and comes back empty.
    Content::Bundle PackedBundle(const std::string& name) {
        auto read = Content::Bundle::FromBytes(ReadText(output() / name));
        EXPECT_TRUE(read.bundle) << read.error;
        return read.bundle ? std::move(*read.bundle) : Content::Bundle();
    }

private:
    TestTempFolder _folder{"encore-pack-scripts"};
};

TEST_F(PackScriptsTest, AScriptBuildIsPackedInTheJsonFormTheGameLoads) {
    Pack::PackResult result = Pack::PackContent(source(), output());
    ASSERT_TRUE(result.ok()) << Problems(result.problems);
    Content::Bundle episode = PackedBundle("episode 1");
    // The source is Start.story, but the asset is found under a lower-case path with the ending
    // .json; the script's own path must not be in the bundle.
    const Content::BundleAsset* build = episode.Find("builds/start.json");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->kind, Content::AssetKind::StoryBuild);
    EXPECT_EQ(episode.Find("builds/start.story"), nullptr);
    Dialogue::BuildLoadResult loaded =
        Dialogue::BuildLoader::ReadPartial(build->bytes, "start.json", "Start", {});
    ASSERT_TRUE(loaded.graph);
    // One node for each of the six lines of the script.
    EXPECT_EQ(loaded.graph->nodes.size(), 6u);
}

// Problems come from two stages, the script compiler and the checks of the compiled build. The
// second stage works on nodes, yet its messages must still lead back to a line: "zed" stands on
// the second line, so the problem is given at 2:1.
TEST_F(PackScriptsTest, ProblemsOfAScriptBuildNameTheScriptAndTheLine) {
    const struct {
        const char* script;
        const char* problem;
    } cases[] = {
        // Found by the script compiler.
        {"kai: Welcome.\ncontinue Hub @e1-start-6\n",
         "episode 1/builds/Start.story:1:1: error: this line has no id yet"},
        // Found by the checks of the compiled build.
        {"scene Beach_Day @e1-start-1\nzed: Who? @e1-start-2\ncontinue Hub @e1-start-6\n",
         "episode 1/builds/Start.story:2:1: error: node \"e1-start-2\": character \"zed\""},
        {"scene Nowhere_Beach @e1-start-1\ncontinue Hub @e1-start-6\n",
         "episode 1/builds/Start.story:1:1: error: node \"e1-start-1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case overwrites the whole script, so nothing of the case before is left.
        WriteText(builds() / "Start.story", c.script);
        Pack::PackResult result = Pack::PackContent(source(), output());
        EXPECT_FALSE(result.ok());
        EXPECT_NE(Problems(result.problems).find(c.problem), std::string::npos)
            << Problems(result.problems);
    }
}

TEST_F(PackScriptsTest, ABuildWrittenInBothFormsIsRefused) {
    // The folder already holds Hub.json, so this second file gives the build Hub two sources. The
    // problem is reported under the JSON file's lower-case path.
    WriteText(builds() / "Hub.story", "end MainMenu @e1-hub-x\n");
    Pack::PackResult result = Pack::PackContent(source(), output());
    EXPECT_FALSE(result.ok());
    EXPECT_NE(Problems(result.problems).find("builds/hub.json: error: the build is also written"),
              std::string::npos)
        << Problems(result.problems);
}

TEST_F(PackScriptsTest, TaggingGivesNewLinesUniqueIdsOnceAndKeepsTheOthers) {
    // Two new lines with the same text, among tagged ones.
    std::string script = kStartScript;
    // Inserted in front of the heroine's line, so the new lines follow the tagged "Welcome." and
    // repeat its words. An id made from the text alone would be the same for both.
    script.insert(script.find("heroine"), "kai: Welcome.\nkai: Welcome.\n");
    WriteText(builds() / "Start.story", script);

    Pack::TagResult tagged = Pack::TagScripts(source());
    EXPECT_TRUE(tagged.problems.empty()) << Problems(tagged.problems);
    EXPECT_EQ(tagged.linesTagged, 2);
    EXPECT_EQ(tagged.filesChanged, 1);
    const std::string once = ReadText(builds() / "Start.story");
    EXPECT_NE(once.find("kai (Casual, Smile): Welcome. @e1-start-2\n"), std::string::npos);
    // The new id starts with the prefix for season 1, episode 1 and the build Start, while the old
    // ids keep their own form.
    EXPECT_NE(once.find("kai: Welcome. @s1e1-start-"), std::string::npos) << once;

    Pack::PackResult packed = Pack::PackContent(source(), output());
    EXPECT_TRUE(packed.ok()) << Problems(packed.problems);  // the two new ids differ

    // A second run finds no line without an id, so it must leave the file the same to the byte.
    Pack::TagResult again = Pack::TagScripts(source());
    EXPECT_EQ(again.linesTagged, 0);
    EXPECT_EQ(ReadText(builds() / "Start.story"), once);
}

TEST_F(PackScriptsTest, ACopiedBuildGetsFreshIdsOnceUntaggedAndTaggedAgain) {
    // The copy carries the ids of the original with it, so both builds now hold "e1-start-1" and
    // the pack reports a duplicate.
    fs::copy_file(builds() / "Start.story", builds() / "Copy.story");
    EXPECT_NE(Problems(Pack::PackContent(source(), output()).problems)
                  .find("node \"e1-start-1\": duplicate node id"),
              std::string::npos);

    // Untagging takes a list of files, where tagging takes the whole source folder. That lets the
    // copy lose its ids while the original keeps those that earlier packs may know.
    Pack::TagResult untagged = Pack::UntagScripts({builds() / "Copy.story"});
    EXPECT_TRUE(untagged.problems.empty()) << Problems(untagged.problems);
    // When untagging, linesTagged counts the ids taken off: six, one for each line.
    EXPECT_EQ(untagged.linesTagged, 6);
    EXPECT_EQ(ReadText(builds() / "Copy.story").find(" @"), std::string::npos);
    EXPECT_EQ(ReadText(builds() / "Start.story"), kStartScript);

    // Tagging runs over the whole folder, so a count of six shows that only the copy's lines were
    // without ids.
    EXPECT_EQ(Pack::TagScripts(source()).linesTagged, 6);
    const std::string copy = ReadText(builds() / "Copy.story");
    EXPECT_NE(copy.find("kai (Casual, Smile): Welcome. @s1e1-copy-"), std::string::npos) << copy;
    Pack::PackResult packed = Pack::PackContent(source(), output());
    EXPECT_TRUE(packed.ok()) << Problems(packed.problems);

    // A file that is not a script is reported as a problem and not passed over in silence.
    EXPECT_FALSE(Pack::UntagScripts({builds() / "Hub.json"}).problems.empty());
}

TEST_F(PackScriptsTest, APackThatDropsANodeIdOfTheLastPackWarnsOnce) {
    // The first pack gives the later ones something to compare their node ids with.
    ASSERT_TRUE(Pack::PackContent(source(), output()).ok());
    std::string script = kStartScript;
    // Cuts from "heroine" up to "item", which is exactly the one line that holds e1-start-3.
    script.erase(script.find("heroine"), script.find("item") - script.find("heroine"));
    WriteText(builds() / "Start.story", script);

    // The check has to come before the real pack. A real pack makes the new ids the ones to
    // compare with, while CheckOnly must leave the old ones in place, which the warning from the
    // second call proves.
    Pack::PackResult checked = Pack::PackContent(source(), output(), Pack::PackMode::CheckOnly);
    Pack::PackResult packed = Pack::PackContent(source(), output());
    for (const Pack::PackResult* result : {&checked, &packed}) {
        EXPECT_TRUE(result->ok());
        EXPECT_NE(Problems(result->problems)
                      .find("episode 1/builds/Start.story: warning: node \"e1-start-3\": the last "
                            "pack had this node"),
                  std::string::npos)
            << Problems(result->problems);
    }
    // The last pack is now the one without the node, so nothing is missing any more and the
    // warning is gone.
    EXPECT_EQ(Problems(Pack::PackContent(source(), output()).problems).find("e1-start-3"),
              std::string::npos);
}

TEST_F(PackScriptsTest, TheArtListIsDrawnWhereTheFolderHasNoFile) {
    const std::string authored = ReadText(source() / "bundles/beach_day/Beach_Day.png");
    // The first entry names a picture the folder already has, which must keep its own bytes. The
    // braces stand for several paths: the last line means bundles/dock_day/Dock_Day.png and
    // bundles/villa_pool/Villa_Pool.png, two files in two new bundles.
    WriteText(source() / "art.txt",
              "# kind path\n"
              "background bundles/beach_day/Beach_Day.png\n"
              "background bundles/{dock_day/Dock_Day,villa_pool/Villa_Pool}.png\n");
    Pack::PackResult result = Pack::PackContent(source(), output());
    ASSERT_TRUE(result.ok()) << Problems(result.problems);
    EXPECT_EQ(PackedBundle("beach_day").Find("Beach_Day.png")->bytes, authored);
    for (const char* name : {"dock_day", "villa_pool"}) {
        Content::Bundle drawn = PackedBundle(name);
        ASSERT_EQ(drawn.AssetPaths().size(), 1u) << name;
        // A drawn picture must be a real PNG file, whose signature starts with the byte 0x89 and
        // the letters PNG.
        EXPECT_TRUE(
            drawn.AssetsOfKind(Content::AssetKind::Sprite).front()->bytes.starts_with("\x89PNG"))
            << name;
    }

    // Each of the two entries has a different mistake, and one pack must report both.
    WriteText(source() / "art.txt", "sculpture bundles/beach_day/Statue.png\nicon elsewhere.png\n");
    result = Pack::PackContent(source(), output());
    EXPECT_FALSE(result.ok());
    const std::string problems = Problems(result.problems);
    EXPECT_NE(problems.find("art.txt: bundles/beach_day/Statue.png: error: unknown kind"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("art.txt: elsewhere.png: error: not a path under bundles/"),
              std::string::npos)
        << problems;
}

// The season comes from the ending "_s3" and is 1 without it. The build's name is put in lower
// case with spaces turned to underscores, and a bundle not named as an episode gives its own name
// as the prefix.
TEST(IdPrefixTest, NamesTheSeasonEpisodeAndBuild) {
    EXPECT_EQ(Pack::IdPrefix("episode 2", "Start"), "s1e2-start");
    EXPECT_EQ(Pack::IdPrefix("episode 1_s3", "Hub Rafe"), "s3e1-hub_rafe");
    EXPECT_EQ(Pack::IdPrefix("extras", "Start"), "extras-start");
}

}  // namespace
