// Time from start to the first screen drawn (data directory, log, embedded server, engine, first
// scene, first capture), with a warm data directory; and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "frontend/Game.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"

namespace {

void BM_StartToFirstScreen(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("encore-bench-startup-" + std::to_string(getpid()));
    Frontend::Options options;
    options.dataDir = dir.string();
    {
        Frontend::Game warm(options);  // the first start creates the files a later one reuses
        warm.Start();
    }
    for (auto _ : state) {
        Frontend::Game game(options);
        if (!game.Start().empty()) {
            state.SkipWithError("the game did not start");
            break;
        }
        const auto lines = Frontend::ScreenFormatter::Format(game.capture().Capture(), 100);
        benchmark::DoNotOptimize(lines.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
