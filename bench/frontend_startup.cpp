// Start-up of the game with a warm data directory (the account, the settings and the episode's
// bundles already there from an earlier start), and the process's memory while playing.
//
// - BM_StartToFirstScreen: data directory, log, embedded server, engine, first scene, first
//   capture, in this process.
// - BM_StartToFirstLine: a fresh process (forked, so every service starts from nothing, as a new
//   `encore` does) runs the real-time loop until the first words of the episode's first line are
//   on screen. This includes the episode player's own opening (the first node's transition, the
//   speaker's entrance, the typewriter's lead-in).
// - BM_PlayOpeningEpisode: the real binary plays the sample's opening episode to its end from a
//   headless script; peak_rss_MB is that process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "frontend/Game.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "platform/engine/Engine.h"

namespace {

namespace fs = std::filesystem;

// The episode player's line widget.
constexpr const char* kLineObject = "CharacterPhraseArea";
constexpr double kGiveUpSeconds = 10.0;

fs::path BenchDirectory(const char* name) {
    return fs::temp_directory_path() /
           (std::string("encore-bench-") + name + "-" + std::to_string(getpid()));
}

bool LineShown(Frontend::ScreenCapture& capture) {
    for (const Frontend::ScreenItem& item : capture.Capture().items) {
        if (item.objectName == kLineObject && !item.text.empty()) {
            return true;
        }
    }
    return false;
}

// In a child process: starts the game and runs it in real time until the first line shows, then
// leaves it as a player would. Exit status 0 when the line was shown.
[[noreturn]] void RunUntilFirstLine(const Frontend::Options& options, int reportFd) {
    int status = 1;
    {
        Frontend::Game game(options);
        if (game.Start().empty()) {
            const auto giveUp =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(kGiveUpSeconds);
            bool shown = false;
            game.engine().RunRealTime([&] {
                shown = LineShown(game.capture());
                return !shown && std::chrono::steady_clock::now() < giveUp;
            });
            if (shown) {
                const char ready = 1;
                status = write(reportFd, &ready, 1) == 1 ? 0 : 1;
            }
            game.Leave(Frontend::Game::Clock::Real);
        }
    }
    _exit(status);
}

struct ChildRun {
    bool ok = false;
    double seconds = 0.0;  // fork to the first line
    rusage usage{};
};

ChildRun StartInChild(const Frontend::Options& options) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunUntilFirstLine(options, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    const bool reported = pid > 0 && read(fds[0], &ready, 1) == 1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fds[0]);
    int status = 0;
    run.ok = reported && wait4(pid, &status, 0, &run.usage) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
    return run;
}

// Takes a child's run as the iteration's time and its peak memory into `peakMB`; false, with the
// benchmark skipped for `failure`, when the child failed.
bool Record(benchmark::State& state, const ChildRun& run, const char* failure, double& peakMB) {
    if (!run.ok) {
        state.SkipWithError(failure);
        return false;
    }
    state.SetIterationTime(run.seconds);
    peakMB = std::max(peakMB, static_cast<double>(run.usage.ru_maxrss) / 1024.0);
    return true;
}

void BM_StartToFirstScreen(benchmark::State& state) {
    const fs::path dir = BenchDirectory("screen");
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
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);

void BM_StartToFirstLine(benchmark::State& state) {
    const fs::path dir = BenchDirectory("line");
    Frontend::Options options;
    options.dataDir = dir.string();
    const ChildRun cold = StartInChild(options);  // fills the data directory and the caches
    if (!cold.ok) {
        state.SkipWithError("the first line was not shown");
    }
    double peakMB = 0.0;
    for (auto _ : state) {
        if (!cold.ok) {
            break;
        }
        if (!Record(state, StartInChild(options), "the first line was not shown", peakMB)) {
            break;
        }
    }
    state.counters["cold_start_ms"] = cold.seconds * 1000.0;
    state.counters["peak_rss_MB"] = peakMB;
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstLine)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Runs `command` through the shell, which replaces itself with it: the usage is the command's.
ChildRun RunCommand(const std::string& command) {
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    run.ok = pid > 0 && wait4(pid, &status, 0, &run.usage) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

void BM_PlayOpeningEpisode(benchmark::State& state) {
    const fs::path dir = BenchDirectory("play");
    const std::string command = std::string(ENCORE_GAME_BINARY) + " --headless --script '" +
                                ENCORE_BENCH_FIXTURES + "/frontend/opening_episode.txt'" +
                                " --data-dir '" + dir.string() + "' >/dev/null 2>&1";
    double peakMB = 0.0;
    for (auto _ : state) {
        fs::remove_all(dir);  // every run plays the episode from its start, downloads included
        if (!Record(state, RunCommand(command), "the scripted play-through failed", peakMB)) {
            break;
        }
    }
    state.counters["peak_rss_MB"] = peakMB;
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayOpeningEpisode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
