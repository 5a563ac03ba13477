// Loading and validating a large build: a generated 2,000-node episode graph with every node
// kind, answers, conditions and comparisons, from JSON text to a playable graph. Target: under
// 20 ms per build.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "story/loading/BuildLoader.h"
#include "story/loading/Lint.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds the JSON text of a chain of story nodes and times two uses of it: loading it into a graph
// and linting it. MakeBuild asks MakeNode for one node per index, and ids are computed from the
// index alone, so a node can name targets that have not been made yet. Characters supplies the
// cast that both benchmarks pass on. Text and cast are prepared before the timed loops, so
// generating them is not part of either figure.
std::string Id(int index) {
    return "s9e9-bench-" + std::to_string(index);
}

// Node `i` of a chain in which every node leads on to the next one; lines offer two answers
// (the second skipping ahead), branches and comparisons split in two.
Json MakeNode(int i, int count) {
    // Both targets are clamped to the chain. With 2,000 nodes, node 1998 gets 1999 for next and
    // for skip alike, because index 2000 does not exist.
    const std::string next = Id(i + 1 < count ? i + 1 : i);
    const std::string skip = Id(i + 2 < count ? i + 2 : count - 1);
    Json node;
    node["id"] = Id(i);
    // Tested before the switch so that the chain ends whatever the last index's remainder is: 1999
    // % 5 is 4, which would otherwise make a TransitionNode leading to itself.
    if (i + 1 == count) {
        node["kind"] = "EndNode";
        node["scene_name"] = "MainMenu";
        return node;
    }
    // For 2,000 nodes this gives 800 dialogue nodes, 400 branches, 400 comparisons and 399
    // transitions; the last index has become the EndNode.
    switch (i % 5) {
        case 0:
        case 1:
            node["kind"] = "DialogueNode";
            node["character"] = "kai";
            node["currentPose"] = "Casual";
            node["currentEmotion"] = "Smile";
            node["text"] = "Line " + std::to_string(i) + ": a sentence of ordinary length, [NAME].";
            node["answers"] = Json::array({{{"text", "Sure."}}, {{"text", "Pay"}, {"cost", 15}}});
            node["markers"] = Json::array({{{"param", "flag"}, {"text", " And more."}}});
            // The number in each key is a position in the answers array above, so the paid answer
            // is the one that skips ahead. A braced single value such as {next} becomes a JSON
            // array.
            node["connections"] = {{"answers 0", {next}}, {"answers 1", {skip}}};
            return node;
        case 2:
            node["kind"] = "Branch";
            node["conditions"] = Json::array({{{"call", "Set"}, {"args", {"2", "kai"}}},
                                              {{"call", "GreaterThan"}, {"args", {3, "kai"}}}});
            node["connections"] = {{"pass", {next}}, {"fail", {skip}}};
            return node;
        case 3:
            node["kind"] = "ComparsionNode";
            node["data"] = Json::array(
                {{{"priority", 1}, {"param", "kai"}}, {{"priority", 2}, {"param", "leo"}}});
            node["connections"] = {{"data 0", {next}}, {"data 1", {skip}}};
            return node;
        default:
            node["kind"] = "TransitionNode";
            node["transitionType"] = "Fade";
            node["bg"] = "Beach_Day";
            node["connections"] = {{"output", {next}}};
            return node;
    }
}

std::string MakeBuild(int count) {
    Json nodes = Json::array();
    for (int i = 0; i < count; ++i) {
        nodes.push_back(MakeNode(i, count));
    }
    // The single pair starts with a string, so the JSON library makes it an object with one
    // member, "nodes". The indentation from dump(2) is part of the text and therefore counts in
    // the reported bytes.
    return Json{{"nodes", nodes}}.dump(2);
}

Dialogue::CharacterSet Characters() {
    auto kai = std::make_shared<Dialogue::CharacterInfo>();
    kai->Name = "Kai";
    return {{"kai", kai}};
}

void BM_LoadBuild(benchmark::State& state) {
    const std::string text = MakeBuild(static_cast<int>(state.range(0)));
    const Dialogue::CharacterSet characters = Characters();
    for (auto _ : state) {
        Dialogue::BuildLoadResult result =
            Dialogue::BuildLoader::Load(text, "bench.json", "Start", characters);
        // A load that reports any problem ends the run, so a change to MakeNode that the loader
        // objects to shows up as an error instead of a misleading time.
        if (result.graph == nullptr || !result.problems.empty()) {
            state.SkipWithError("the generated build did not load cleanly");
            return;
        }
        benchmark::DoNotOptimize(result.graph.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_kb"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_LoadBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LintBuild(benchmark::State& state) {
    const std::vector<Dialogue::BuildSource> builds = {
        {"bench.json", "episode 9", "Start", MakeBuild(static_cast<int>(state.range(0)))}};
    const Dialogue::CharacterSet characters = Characters();
    for (auto _ : state) {
        auto problems = Dialogue::lint(builds, characters);
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_LintBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
