// Drawing one frame of the episode player in software at 540 x 960, the size of the screenshots,
// with the sample's art: a background, two figures of layered sprites, the line and three answers.
// The target is a quarter of a 60 Hz frame (4 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "frontend/Game.h"
#include "window/SoftwareCanvas.h"

namespace {

namespace fs = std::filesystem;

// The test suite's script to Rafe's answers.
std::string ToTheAnswers() {
    std::ifstream file(std::string(ENCORE_BENCH_FIXTURES) + "/frontend/to_rafes_answers.txt");
    std::stringstream script;
    script << file.rdbuf();
    return script.str();
}

// The game's services live for the process, so one game serves every run of the benchmark.
struct PlayedToTheAnswers {
    PlayedToTheAnswers()
        : dir(fs::temp_directory_path() / ("encore-bench-window-" + std::to_string(getpid()))) {
        Frontend::Options options;
        options.dataDir = dir.string();
        game = std::make_unique<Frontend::Game>(options);
        error = game->Start();
        if (!error.empty()) {
            return;
        }
        std::istringstream script(ToTheAnswers());
        std::ostringstream transcript;
        if (game->RunScript(script, transcript) != 0) {
            error = "the script did not reach the answers:\n" + transcript.str();
        }
    }
    ~PlayedToTheAnswers() {
        game.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<Frontend::Game> game;
    std::string error;
};

void BM_DrawEpisodePlayerFrame(benchmark::State& state) {
    static PlayedToTheAnswers played;
    if (!played.error.empty()) {
        state.SkipWithError(played.error.c_str());
        return;
    }
    Gui::SoftwareCanvas canvas;
    canvas.Draw(played.game->engine());  // the textures are made once, as in the window
    for (auto _ : state) {
        canvas.Draw(played.game->engine());
    }
}
BENCHMARK(BM_DrawEpisodePlayerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
