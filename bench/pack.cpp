// Packing the sample content (content/, the placeholder art drawn by the packer) into a fresh
// folder and again over unchanged output, and reading and writing one large bundle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pack/Packer.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleWriter.h"

namespace fs = std::filesystem;

namespace {

// Times the packer on the sample content, once into an empty folder and once over its own earlier
// output, and times parsing and writing a single bundle. The packing benchmarks each use a
// temporary folder of their own and delete it afterwards. The bundle benchmarks instead take an
// already packed file, which has to exist before they run, and load it through ReadText ahead of
// the timed loop, so disk reads are not measured.
fs::path BenchFolder(const char* name) {
    return fs::temp_directory_path() / (std::string("encore-bench-pack-") + name);
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_PackSampleContentIntoEmptyFolder(benchmark::State& state) {
    fs::path out = BenchFolder("cold");
    for (auto _ : state) {
        // Deleting the previous output is kept out of the measured time. It also clears what an
        // interrupted run may have left before the first pack.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        Pack::PackResult result = Pack::PackContent(ENCORE_SAMPLE_CONTENT_DIR, out);
        if (!result.ok()) {
            state.SkipWithError("the sample content did not pack");
        }
        state.counters["bundles"] = static_cast<double>(result.bundles.size());
    }
    fs::remove_all(out);
}
BENCHMARK(BM_PackSampleContentIntoEmptyFolder)->Unit(benchmark::kMillisecond);

void BM_RepackUnchangedSampleContent(benchmark::State& state) {
    fs::path out = BenchFolder("warm");
    // Untimed: it brings the folder up to date, so every timed pass should find nothing to write.
    // A single file written in the loop is reported as an error.
    Pack::PackContent(ENCORE_SAMPLE_CONTENT_DIR, out);
    for (auto _ : state) {
        Pack::PackResult result = Pack::PackContent(ENCORE_SAMPLE_CONTENT_DIR, out);
        if (result.filesWritten != 0) {
            state.SkipWithError("unchanged content rewrote files");
        }
    }
    fs::remove_all(out);
}
BENCHMARK(BM_RepackUnchangedSampleContent)->Unit(benchmark::kMillisecond);

// The largest sample bundle: the season 3 customisation art.
const char* kLargeBundle = "customization_s3";

void BM_ReadBundle(benchmark::State& state) {
    std::string bytes = ReadText(fs::path(ENCORE_PACKED_CONTENT_DIR) / kLargeBundle);
    for (auto _ : state) {
        Content::BundleReadResult read = Content::Bundle::FromBytes(bytes);
        benchmark::DoNotOptimize(read.bundle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadBundle)->Unit(benchmark::kMicrosecond);

void BM_WriteBundle(benchmark::State& state) {
    Content::BundleReadResult read =
        Content::Bundle::FromBytes(ReadText(fs::path(ENCORE_PACKED_CONTENT_DIR) / kLargeBundle));
    if (!read.bundle) {
        state.SkipWithError("the packed sample content is missing");
        return;
    }
    for (auto _ : state) {
        // A new writer each time, since a reused one would be given every asset again. Adding the
        // assets is timed along with Write.
        Content::BundleWriter writer(kLargeBundle);
        for (const Content::BundleAsset& asset : read.bundle->Assets()) {
            writer.Add(asset.path, asset.kind, asset.bytes);
        }
        benchmark::DoNotOptimize(writer.Write());
    }
}
BENCHMARK(BM_WriteBundle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
