// Coverage playthroughs of the sample content: random walks through the real episode player
// (a writer runs a thousand of them after each change, so they have to take seconds), and
// compiling a story script.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qa/ContentUnderTest.h"
#include "qa/CoverageRun.h"
#include "story/loading/StoryScript.h"

namespace {

const Qa::ContentUnderTest& SampleContent() {
    static Qa::ContentUnderTest content;
    static const bool loaded = content.Load(std::filesystem::path(ENCORE_SOURCE_DIR) / "content");
    if (!loaded) {
        std::abort();  // the sample content must pack: the test suite says why
    }
    return content;
}

void BM_RandomWalksOfTheSample(benchmark::State& state) {
    const Qa::ContentUnderTest& content = SampleContent();
    Qa::RunOptions options;
    options.walks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Qa::RunResult run = Qa::RunCoverage(content, options);
        benchmark::DoNotOptimize(run.coverage.paths);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RandomWalksOfTheSample)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CompileStoryScript(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(ENCORE_SOURCE_DIR) /
                     "content/bundles/episode 1/builds/Arrival.story");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    for (auto _ : state) {
        Dialogue::ScriptCompileResult result =
            Dialogue::StoryScript::Compile(script, "Arrival.story");
        benchmark::DoNotOptimize(result.json);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_CompileStoryScript);

}  // namespace

BENCHMARK_MAIN();
