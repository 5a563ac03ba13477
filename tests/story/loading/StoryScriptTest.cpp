// Story scripts compile to the same graphs as the JSON builds they stand for (the documented
// example, and the sample episodes that were converted), and every kind of mistake is reported
// at its line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "story/StoryFixtures.h"
#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/ConnectorNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/graph/ItemNode.h"
#include "story/graph/NoteNode.h"
#include "story/graph/PlayerOutfitsNode.h"
#include "story/graph/TransitionNode.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/StoryScript.h"

namespace Dialogue {
namespace {

namespace fs = std::filesystem;
using Testing::ExampleCharacters;

// A file that can't be read gives an empty string instead of a failure here, so callers need a
// check of their own that notices the missing text, such as the count of documented scripts.
std::string ReadOrEmpty(const fs::path& path) {
    return ContentText::ReadFile(path).value_or("");
}

// The fields of each node kind that play reads, as comparable text.
std::string Fields(const BaseNode& node) {
    std::ostringstream out;
    // The first matching kind decides what is written. A kind without a branch here gives an empty
    // text, so such nodes are told apart only by kind, id and ports; a new node kind, or a new
    // field that play reads, has to be added here to be compared.
    if (const auto* line = node.As<DialogueNode>()) {
        // A line may have no character; it then starts with "-" instead of following a null
        // pointer.
        out << (line->character ? line->character->Name : "-") << "|" << line->Name << "|"
            << line->currentPose << "|" << line->currentEmotion << "|" << line->currentAddon << "|"
            << line->currentSeason << "|" << line->text << "|" << line->system_message;
        // The price is written for free answers as well: one with text "Yes" and cost 0 becomes
        // "|answer Yes $0", so a price lost or gained in compiling shows up.
        for (const Answer& answer : line->answers) {
            out << "|answer " << answer.text << " $" << answer.cost;
        }
        for (const Marker& marker : line->markers) {
            out << "|with " << marker.param << ":" << marker.text;
        }
    } else if (const auto* branch = node.As<Branch>()) {
        // Number, flag and text arguments are all written for each condition, so the comparison
        // needn't know which of them a given call uses.
        for (const Condition& condition : branch->conditions) {
            out << condition.CallName() << "(" << condition.Param() << ","
                << condition.NumberArgument() << "," << condition.FlagArgument() << ","
                << condition.TextArgument() << ")";
        }
    } else if (const auto* compare = node.As<ComparsionNode>()) {
        // Marker "m", param "p" and priority 2 give "m.p@2|".
        for (const ComparisonStore& entry : compare->data) {
            out << entry.marker << "." << entry.param << "@" << entry.priority << "|";
        }
    } else if (const auto* connector = node.As<ConnectorNode>()) {
        out << connector->NextBuildNode;
    } else if (const auto* end = node.As<EndNode>()) {
        out << end->scene_name << "|" << end->next_episode << "|" << end->next_build << "|"
            << end->outfit << "|" << end->background;
        // The words dress, hub and tattoo keep the three lists apart in the text, and entries
        // appear in stored order, so a changed order counts as a difference.
        for (const Clothes& dress : end->clothes) {
            out << "|dress " << dress.image << " $" << dress.cost << " " << dress.marker;
        }
        for (const Characters& hub : end->characters) {
            out << "|hub " << hub.type << " " << hub.img << " " << hub.build;
        }
        for (const Tattoo& tattoo : end->tattoos) {
            out << "|tattoo " << tattoo.image << " $" << tattoo.cost;
        }
    } else if (const auto* picture = node.As<IllustrationNode>()) {
        out << picture->illustrationSprite << "|" << picture->_id << "|"
            << picture->illustrationName;
    } else if (const auto* item = node.As<ItemNode>()) {
        out << item->itemSprite << "|" << item->itemName;
    } else if (const auto* note = node.As<NoteNode>()) {
        out << note->noteText;
    } else if (const auto* outfit = node.As<PlayerOutfitsNode>()) {
        out << outfit->outfit;
    } else if (const auto* scene = node.As<TransitionNode>()) {
        // The casts write the type and mode as plain numbers.
        out << static_cast<int>(scene->transitionType) << "|"
            << static_cast<int>(scene->transitionMode) << "|" << scene->t_to_left << "|"
            << scene->t_to_right << "|" << scene->bg << "|" << scene->music;
    }
    return out.str();
}

// One line per node: kind, id, fields, and where each way out leads.
std::vector<std::string> Describe(const DialogueGraph& graph) {
    std::vector<std::string> lines;
    for (const auto& node : graph.nodes) {
        std::string line =
            std::string(node->TypeName()) + " " + node->id + " {" + Fields(*node) + "}";
        for (const Port* port : node->Outputs()) {
            // Only the first connection of a port is written, so further ones play no part in the
            // comparison. A port that leads nowhere has no node and ends up as "[output -> ]",
            // which still differs from a port that is absent.
            const BaseNode* to = port->FirstConnectedNode();
            line += " [" + port->Name() + " -> " + (to ? to->id : "") + "]";
        }
        lines.push_back(line);
    }
    return lines;
}

// Gives a list instead of one string, so PrintToString can show it and the mistake test can search
// it entry by entry.
std::vector<std::string> Problems(const std::vector<ContentProblem>& problems) {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : problems) {
        texts.push_back(problem.ToString());
    }
    return texts;
}

// Compiles `script` and loads the result as the game would.
std::unique_ptr<DialogueGraph> CompileAndLoad(const std::string& script, const std::string& build,
                                              const CharacterSet& characters) {
    ScriptCompileResult compiled = StoryScript::Compile(script, build + ".story");
    // EXPECT instead of ASSERT, because ASSERT macros return without a value and can't be used in
    // a function that returns one. After a failure the code runs on and may return null, so
    // callers check the graph before using it.
    EXPECT_FALSE(compiled.HasErrors()) << ::testing::PrintToString(Problems(compiled.problems));
    // The compiled JSON goes through the same loader as a hand-written build, so the script has to
    // give JSON that the loader accepts.
    BuildLoadResult loaded = BuildLoader::Load(compiled.json, build + ".json", build, characters);
    EXPECT_TRUE(loaded.graph) << ::testing::PrintToString(Problems(loaded.problems));
    // The graph is a member of a local, which a return statement doesn't move by itself, and a
    // unique_ptr can't be copied.
    return std::move(loaded.graph);
}

void ExpectSameGraph(const std::string& script, const std::string& json, const std::string& build,
                     const CharacterSet& characters) {
    // Both sides get the same build name and characters, so a difference can only come from the
    // script or the JSON. A failed ASSERT below leaves just this function; the caller's loop goes
    // on to the next build.
    std::unique_ptr<DialogueGraph> fromScript = CompileAndLoad(script, build, characters);
    BuildLoadResult fromJson = BuildLoader::Load(json, build + ".json", build, characters);
    ASSERT_TRUE(fromScript);
    ASSERT_TRUE(fromJson.graph);
    // Nodes are described in the order the graph holds them, so the script has to produce them in
    // the same order as the JSON, not just the same set.
    EXPECT_EQ(Describe(*fromScript), Describe(*fromJson.graph));
}

// The ```story block after each line "Compiles to `PATH`:" of the script documentation.
std::vector<std::pair<std::string, std::string>> DocumentedScripts() {
    std::istringstream lines(ReadOrEmpty(fs::path(ENCORE_SOURCE_DIR) / "docs/story-script.md"));
    std::vector<std::pair<std::string, std::string>> scripts;
    std::string path;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Compiles to `") && line.ends_with("`:")) {
            // The opening "Compiles to `" has 13 characters and the closing "`:" has 2, hence 15.
            // For "Compiles to `a/b.json`:", 23 characters long, this takes 8 from position 13:
            // "a/b.json".
            path = line.substr(13, line.size() - 15);
        } else if (line == "```story" && !path.empty()) {
            std::string block;
            // Reads on from the same stream, so the closing fence is consumed here and the outer
            // loop resumes after it. Each line gets back the newline that getline removed.
            while (std::getline(lines, line) && line != "```") {
                block += line + "\n";
            }
            scripts.emplace_back(path, block);
            // One path belongs to one block. Without this, a later story block that has no
            // "Compiles to" line would be paired with the old path.
            path.clear();
        }
    }
    return scripts;
}

TEST(StoryScript, TheDocumentedExampleCompilesToTheExampleBuilds) {
    const auto scripts = DocumentedScripts();
    // If the document were missing or its wording changed, the list would be empty and the loop
    // would pass without comparing anything.
    ASSERT_EQ(scripts.size(), 2u);
    for (const auto& [path, script] : scripts) {
        SCOPED_TRACE(path);
        // The path from the document is relative to the source root, and its stem is the build
        // name: ".../Start.json" gives "Start".
        ExpectSameGraph(script, ReadOrEmpty(fs::path(ENCORE_SOURCE_DIR) / path),
                        fs::path(path).stem().string(), ExampleCharacters());
    }
}

TEST(StoryScript, ConvertedSampleEpisodesKeepTheGraphsTheirJsonHad) {
    const fs::path content = fs::path(ENCORE_SOURCE_DIR) / "content/bundles";
    std::vector<ContentProblem> problems;
    const CharacterSet characters =
        CharacterInfoLoader::LoadFolder(content / "characters_s1/characters", problems);
    // Character problems are ruled out first, so that a failure further down concerns the builds
    // themselves.
    ASSERT_TRUE(problems.empty());
    const struct {
        const char* script;
        const char* json;  // the build's JSON form before it was converted
    } builds[] = {
        {"episode 1/builds/Start.story", "s1e1-Start.json"},
        {"episode 1/builds/Arrival.story", "s1e1-Arrival.json"},
        {"episode 2/builds/Start.story", "s1e2-Start.json"},
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(build.script);
        // The script is read from the content bundles, the JSON from the fixtures. The build name
        // comes from the script's path, because the JSON names carry an episode prefix:
        // "s1e1-Start" would not be the build "Start".
        ExpectSameGraph(ReadOrEmpty(content / build.script),
                        Testing::FixtureText(std::string("script/json/") + build.json),
                        fs::path(build.script).stem().string(), characters);
    }
}

TEST(StoryScript, WhatALineLeavesOutItsSpeakerKeepsFromTheirLastLine) {
    const std::string script =
        "kai (Casual, Smile, Hat): One. @a\n"
        "kai: Two. @b\n"
        "kai (, Sad): Three. @c\n"
        "kai (Swims, -, -): Four. @d\n"
        "end MainMenu @e\n";
    const auto graph = CompileAndLoad(script, "Start", ExampleCharacters());
    ASSERT_TRUE(graph);
    // Line b has no brackets and keeps all three values. Line c leaves the pose blank and the
    // addon out, so both stay and only the emotion changes to Sad. In line d a "-" clears a value
    // instead of keeping it, so "Swims" is followed by the two joining spaces alone.
    const std::string expected[] = {"Casual Smile Hat", "Casual Smile Hat", "Casual Sad Hat",
                                    "Swims  "};
    for (int i = 0; i < 4; ++i) {
        // Nodes follow the order of the script, so index i is the i-th line; the end node, at
        // index 4, is left out.
        const auto* line = graph->nodes[i]->As<DialogueNode>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->currentPose + " " + line->currentEmotion + " " + line->currentAddon,
                  expected[i])
            << line->text;
    }
}

TEST(StoryScript, EachKindOfMistakeIsReportedAtItsLineAndColumn) {
    // Each problem is the start of the expected message, so its later wording may change freely.
    // Lines and columns count from 1, indentation included: in "kai: Again. @a" the "@" is the
    // 13th character. In the last case the space after \xe9 matters, since a hex digit there would
    // become part of the escape.
    const struct {
        const char* script;
        const char* problem;
    } cases[] = {
        {"kai: Hi.\nend MainMenu @b\n", "s.story:1:1: error: this line has no id yet"},
        {"kai: Hi. @a\nkai: Again. @a\nend MainMenu @c\n",
         "s.story:2:13: error: id \"a\" is already used on line 1"},
        {"kai: Hi. @a\n-> nowhere_known\n", "s.story:2:4: error: -> nowhere_known: no label"},
        {"kai: Hi. @a\n  > Yes -> yes\n", "s.story:2:3: error: -> yes: no label"},
        {"kai: Hi. @a\n", "s.story:1:1: error: nothing follows"},
        {"[x]\n[x]\nend MainMenu @a\n", "s.story:2:2: error: label \"x\" is already used"},
        {"kai Hi. @a\n", "s.story:1:1: error: not a statement"},
        {"  > Yes\n", "s.story:1:3: error: an indented line belongs to"},
        {"kai: Hi. @a\n  > $x Yes\nend MainMenu @b\n",
         "s.story:2:5: error: a premium answer starts with its price"},
        {"if kai >> 2 @a\nend MainMenu @b\n", "s.story:1:4: error: if: \"kai >> 2\" is not a test"},
        {"set kai 2 @a\nend MainMenu @b\n", "s.story:1:5: error: set: \"kai 2\" is not a change"},
        {"scene Beach fade music @a\nend MainMenu @b\n",
         "s.story:1:1: error: scene: \"music\" is not understood"},
        {"compare @a\n  > kai 1 -> b\nend MainMenu @b\n", "s.story:2:3: error: below compare"},
        {"end MainMenu @a\n  dress Red $y\n", "s.story:2:3: error: below end"},
        {"end MainMenu @a\n-> b\n", "s.story:2:1: error: nothing before this -> goes on"},
        {"item Item_Necklace Shell @a\nend MainMenu @b\n", "s.story:1:6: error: item SPRITE: NAME"},
        {"kai: Hi. @a\n  maybe: later\nend MainMenu @b\n",
         "s.story:2:3: error: below a line of dialogue"},
        {"end MainMenu @a\n  dress Red @b\n", "s.story:2:13: error: only a node's own line"},
        {"# nothing but a comment\n", "s.story:1:1: error: the build has no lines"},
        {"kai: caf\xe9 @a\nend MainMenu @b\n", "s.story:1:9: error: the line is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptCompileResult result = StoryScript::Compile(c.script, "s.story");
        EXPECT_TRUE(result.HasErrors());
        // A script with errors gives no JSON at all, so a half-compiled build can't be loaded.
        EXPECT_TRUE(result.json.empty());
        const std::vector<std::string> problems = Problems(result.problems);
        // One mistake may lead to further problems, so the expected one may stand anywhere in the
        // list.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const auto& text) {
            return text.starts_with(c.problem);
        });
        EXPECT_TRUE(found) << ::testing::PrintToString(problems);
    }
}

TEST(StoryScript, TagsAreAddedToTheLinesNamedAndNothingElseChanges) {
    const std::string script = "# opening\r\nkai: Hi.\r\n  > Yes\r\nend MainMenu @kept\r\n";
    const ScriptCompileResult compiled = StoryScript::Compile(script, "s.story");
    // Statements are filled in although the missing id is an error, which is what lets a caller
    // find the lines that need a tag. The comment and the indented answer are not statements,
    // leaving the line of dialogue and the end.
    ASSERT_EQ(compiled.statements.size(), 2u);
    EXPECT_EQ(compiled.statements[0].line, 2);
    EXPECT_EQ(compiled.statements[0].id, "");
    EXPECT_EQ(compiled.statements[1].id, "kept");
    // The tag goes before the carriage return, so the Windows line endings survive. Lines not
    // named, including the answer and the one already tagged "kept", come back unchanged.
    EXPECT_EQ(StoryScript::WithTags(script, {{2, "new"}}),
              "# opening\r\nkai: Hi. @new\r\n  > Yes\r\nend MainMenu @kept\r\n");
}

}  // namespace
}  // namespace Dialogue
