// Start-up of the game with a warm data directory (the account, the settings and the episode's
// bundles already there from an earlier start), and the process's memory while playing.
//
// - BM_StartToFirstScreen: data directory, log, embedded server, engine, first scene, first
//   capture, in this process.
// - BM_StartToMainMenu: a fresh process (forked, so every service starts from nothing, as a new
//   `encore` does) runs the real-time loop until the main menu is on screen: the preloader's
//   eleven tasks (pending requests, account, posters, content record, logs, notifications) and
//   the menu's own opening. The cold start before it declines the first-launch sign-in, as a
//   player may.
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
#include "platform/engine/Input.h"

namespace {

namespace fs = std::filesystem;

// The main menu's button into the story, and the sign-in sheet's refusal.
constexpr const char* kMenuObject = "ContinueButton";
constexpr const char* kDeclineSignIn = "NotNowButton";
constexpr double kGiveUpSeconds = 10.0;

fs::path BenchDirectory(const char* name) {
    return fs::temp_directory_path() /
           (std::string("encore-bench-") + name + "-" + std::to_string(getpid()));
}

// Whether the main menu is on screen (its Continue, perhaps under the panel a later start offers
// over it); declines the sign-in sheet when it is up.
bool MenuShown(Frontend::Game& game) {
    for (const Frontend::ScreenItem& item : game.capture().Capture().items) {
        if (item.objectName == kDeclineSignIn && item.key != 0) {
            Engine::Input::Tap(game.engine(), kDeclineSignIn);
            return false;
        }
        if (item.objectName == kMenuObject) {
            return true;
        }
    }
    return false;
}

// In a child process: starts the game and runs it in real time until the main menu shows, then
// leaves it as a player would. Exit status 0 when the menu was shown.
[[noreturn]] void RunUntilMainMenu(const Frontend::Options& options, int reportFd) {
    int status = 1;
    {
        Frontend::Game game(options);
        if (game.Start().empty()) {
            const auto giveUp =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(kGiveUpSeconds);
            bool shown = false;
            game.engine().RunRealTime([&] {
                shown = MenuShown(game);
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
    double seconds = 0.0;  // fork to the main menu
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
        RunUntilMainMenu(options, fds[1]);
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

void BM_StartToMainMenu(benchmark::State& state) {
    const fs::path dir = BenchDirectory("menu");
    Frontend::Options options;
    options.dataDir = dir.string();
    const ChildRun cold = StartInChild(options);  // fills the data directory and the caches
    if (!cold.ok) {
        state.SkipWithError("the main menu was not shown");
    }
    double peakMB = 0.0;
    for (auto _ : state) {
        if (!cold.ok) {
            break;
        }
        if (!Record(state, StartInChild(options), "the main menu was not shown", peakMB)) {
            break;
        }
    }
    state.counters["cold_start_ms"] = cold.seconds * 1000.0;
    state.counters["peak_rss_MB"] = peakMB;
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
