// Coverage runs over the small authored folder with a first build written to hold one of each
// finding: a line nothing leads to, a flag read but never set, and a comparison whose two
// relationships tie (both never raised). Random walks and every-path runs find the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/TestTempFolder.h"
#include "qa/ContentUnderTest.h"
#include "qa/CoverageRun.h"
#include "qa/Report.h"

namespace fs = std::filesystem;

namespace {

// Nothing sets secret_pact, so the third line jumps to rivals and t-4 is passed over. Both markers
// stay at zero, and the tie goes to leo, whose priority 2 beats kai's 1, so t-6 is not reached.
// t-9 stands after the end with no label leading to it. The tests expect places such as
// Start.story:6 for the compare, so adding or removing a line here shifts them.
constexpr const char* kStart =
    "scene Beach_Day music Theme_Calm @t-1\n"
    "kai (Casual, Smile): Welcome. @t-2\n"
    "if secret_pact else -> rivals @t-3\n"
    "heroine (None, Happy): We have a pact. @t-4\n"
    "[rivals]\n"
    "compare @t-5\n"
    "  > Markers_s1 kai 1 -> kai_wins\n"
    "  > Markers_s1 leo 2 -> leo_wins\n"
    "[kai_wins]\n"
    "kai: You picked me. @t-6\n"
    "-> done\n"
    "[leo_wins]\n"
    "heroine (None, Happy): Leo it is. @t-7\n"
    "[done]\n"
    "end MainMenu @t-8\n"
    "kai: Nobody ever comes here. @t-9\n"
    "-> done\n";

class CoverageRunTest : public ::testing::Test {
protected:
    // Works on a copy, so the tests can rewrite the script without touching the fixtures. The JSON
    // build called Start is removed to leave the written script as the only Start build.
    void SetUp() override {
        fs::copy(fs::path(ENCORE_TEST_FIXTURES) / "content/small", source(),
                 fs::copy_options::recursive);
        fs::remove(source() / "bundles/episode 1/builds/Start.json");
        std::ofstream(source() / "bundles/episode 1/builds/Start.story") << kStart;
        ASSERT_TRUE(content.Load(source())) << content.Problems().front().ToString();
    }
    fs::path source() const { return _folder.path() / "src"; }

    TestTempFolder _folder{"encore-qa-test"};
    Qa::ContentUnderTest content;
};

// Matches on the node id alone, whatever build it is in, so ids given to it should be unique
// within the content.
bool Unreached(const Qa::Coverage& coverage, const std::string& id) {
    return std::any_of(coverage.unreached.begin(), coverage.unreached.end(),
                       [&](const Qa::NodeRef& node) { return node.nodeId == id; });
}

TEST_F(CoverageRunTest, FindsTheUnreachedLineTheUnsetFlagAndTheTie) {
    Qa::RunOptions random;
    random.walks = 5;
    Qa::RunOptions every;
    every.mode = Qa::RunOptions::Mode::EveryPath;
    // Both modes are held to the same expectations, so a finding that depends on how the paths are
    // chosen would fail one of the two rounds.
    for (const Qa::RunOptions& options : {random, every}) {
        SCOPED_TRACE(static_cast<int>(options.mode));
        const Qa::RunResult run = Qa::RunCoverage(content, options);
        const Qa::Coverage& coverage = run.coverage;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(coverage.errors.empty()) << coverage.errors.front().message;
        EXPECT_TRUE(Unreached(coverage, "t-9"));
        EXPECT_TRUE(Unreached(coverage, "t-4"));  // behind the flag nothing sets
        EXPECT_TRUE(Unreached(coverage, "t-6"));  // the tie always goes to the higher priority
        for (const char* reached : {"t-1", "t-3", "t-5", "t-7", "t-8"}) {
            EXPECT_FALSE(Unreached(coverage, reached)) << reached;
        }
        EXPECT_EQ(coverage.flagsReadNeverSet, std::vector<std::string>{"secret_pact"});
        // An ASSERT, because the lines below index the first tie.
        ASSERT_EQ(coverage.ties.size(), 1u);
        EXPECT_EQ(coverage.ties[0].nodeId, "t-5");
        EXPECT_EQ(coverage.ties[0].tied, (std::vector<std::string>{"kai", "leo"}));
        // A place is the file and its line: compare stands on the sixth line of the script.
        EXPECT_EQ(coverage.ties[0].place, "episode 1/builds/Start.story:6");
        EXPECT_EQ(coverage.endsReached.count("episode 1/builds/Start.story:15 node t-8"), 1u);
        EXPECT_FALSE(run.pathsLeft);
    }
}

TEST_F(CoverageRunTest, EveryPathTakesEachAnswerAndPaysForThePremiumOne) {
    // Replaces the script on disk. The fixture's content was loaded before this, so the test loads
    // a second object to see the new text.
    std::ofstream(source() / "bundles/episode 1/builds/Start.story", std::ios::trunc)
        << "kai (Casual, Smile): Welcome. @t-1\n"
           "  > Hi. -> free\n"
           "  > $7 A gift for you. -> gift\n"
           "[free]\n"
           "kai: Hi yourself. @t-2\n"
           "-> done\n"
           "[gift]\n"
           "kai: For me? @t-3\n"
           "[done]\n"
           "end MainMenu @t-4\n";
    Qa::ContentUnderTest reloaded;
    ASSERT_TRUE(reloaded.Load(source()));
    Qa::RunOptions every;
    every.mode = Qa::RunOptions::Mode::EveryPath;
    const Qa::RunResult run = Qa::RunCoverage(reloaded, every);
    // One question with two answers gives two paths. The free one costs nothing and the gift costs
    // 7, so 7 is also the most that any path needs.
    EXPECT_EQ(run.coverage.paths, 2);
    EXPECT_FALSE(Unreached(run.coverage, "t-2"));
    EXPECT_FALSE(Unreached(run.coverage, "t-3"));
    ASSERT_EQ(run.coverage.premium.size(), 1u);
    EXPECT_EQ(run.coverage.premium[0].what, "A gift for you.");
    EXPECT_EQ(run.coverage.premium[0].gemsNeeded, 7);
    EXPECT_EQ(run.coverage.mostGemsOnAPath, 7);

    Qa::RunOptions bounded = every;
    // With two paths and room for one, the run has to stop early and say that paths are left.
    bounded.maxPaths = 1;
    EXPECT_TRUE(Qa::RunCoverage(reloaded, bounded).pathsLeft);
}

TEST_F(CoverageRunTest, APathOnToABuildTheEpisodeLacksEndsInAContentErrorWithItsChoices) {
    // "Right." names no target and runs on to the next line, a normal end. "Left." reaches the
    // sixth line, which goes on to a build that does not exist, so one of the two paths ends in an
    // error.
    std::ofstream(source() / "bundles/episode 1/builds/Start.story", std::ios::trunc)
        << "kai (Casual, Smile): Which way? @t-1\n"
           "  > Left. -> left\n"
           "  > Right.\n"
           "end MainMenu @t-2\n"
           "[left]\n"
           "end CharacterBuilder then / Nowhere @t-3\n";
    Qa::ContentUnderTest reloaded;
    ASSERT_TRUE(reloaded.Load(source()));
    Qa::RunOptions every;
    every.mode = Qa::RunOptions::Mode::EveryPath;
    const Qa::Coverage coverage = Qa::RunCoverage(reloaded, every).coverage;
    EXPECT_EQ(coverage.paths, 2);
    ASSERT_EQ(coverage.errors.size(), 1u);
    EXPECT_EQ(coverage.errors[0].message,
              "episode 1/builds/Start.story:6: goes on to episode 1 build \"Nowhere\", which the "
              "content does not have");
    EXPECT_EQ(coverage.errors[0].paths, 1);
    // The choices retrace the way to the error: the node that asked, then the answer taken.
    EXPECT_EQ(coverage.errors[0].choices, std::vector<std::string>{"t-1: Left."});
}

TEST_F(CoverageRunTest, TheReportsMarkWhatNoPathReached) {
    Qa::RunOptions options;
    options.walks = 2;
    const Qa::RunResult run = Qa::RunCoverage(content, options);
    const Qa::Report report(content, run.coverage);

    const nlohmann::json json = nlohmann::json::parse(report.Json());
    // Two walks were asked for, and each counts as one path.
    EXPECT_EQ(json["paths"], 2);
    EXPECT_EQ(json["flagsReadNeverSet"], nlohmann::json::array({"secret_pact"}));
    EXPECT_EQ(json["ties"][0]["node"], "t-5");

    EXPECT_NE(report.Summary().find("episode 1/builds/Start.story:16: DialogueNode t-9"),
              std::string::npos)
        << report.Summary();
    // Without Graphviz the page lists the nodes and says why.
    const std::string page = report.Html("no-such-graphviz-program");
    // The program named above does not exist, so no drawing can be made and the page must fall
    // back to its list.
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("<li class=\"unreached\">DialogueNode<br>t-9"), std::string::npos);
    EXPECT_NE(page.find("was not found"), std::string::npos);
    // DotGraph takes a position in Builds(), so the build is looked up by name and its iterator
    // turned into an index; the test does not rely on load order.
    const auto start = std::find_if(content.Builds().begin(), content.Builds().end(),
                                    [](const Qa::BuildUnderTest& b) { return b.build == "Start"; });
    ASSERT_NE(start, content.Builds().end());
    const std::string dot = report.DotGraph(start - content.Builds().begin());
    // The doubled backslash puts a backslash and an n into the text, which DOT reads as a line
    // break within the label. The fill colour belongs to a node that was not reached.
    EXPECT_NE(dot.find("\"t-9\" [label=\"DialogueNode\\nt-9\\nNobody ever comes here.\", "
                       "fillcolor=\"#f4a0a0\"]"),
              std::string::npos)
        << dot;
    // The edge label counts the options from 0, so "data 1" is the second one, leo's, which leads
    // to t-7.
    EXPECT_NE(dot.find("\"t-5\" -> \"t-7\" [label=\"data 1\""), std::string::npos) << dot;
}

}  // namespace
