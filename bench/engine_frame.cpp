// One engine frame under a typical load: 512 per-frame callbacks and 100 running routines that
// each wait a frame. The frame budget is 16.6 ms; the engine's own share should stay far below 1 %.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/base/GameUpdateManager.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kCallbacks = 512;
constexpr int kRoutines = 100;
constexpr float kFrame = 1.0f / 60.0f;

struct Ticker {
    float elapsed = 0.0f;
    void Tick(float deltaSeconds) { elapsed += deltaSeconds; }
};

class Host : public Engine::Component {};

class Updating : public Engine::Component {
public:
    float elapsed = 0.0f;

protected:
    void Update(float deltaSeconds) override { elapsed += deltaSeconds; }
};

Engine::Routine EveryFrame(int& resumes) {
    for (;;) {
        ++resumes;
        co_await Engine::NextFrame{};
    }
}

void StartRoutines(Engine::Engine& engine, int& resumes) {
    Host& host = engine.CreateObject("Routines").AddComponent<Host>();
    for (int i = 0; i < kRoutines; ++i) {
        host.StartCoroutine(EveryFrame(resumes));
    }
}

// The per-frame callbacks go through the game's dispatcher, one component.
void BM_EngineStep_UpdateManagerCallbacks(benchmark::State& state) {
    Engine::Engine engine;
    std::vector<Ticker> tickers(kCallbacks);
    GameUpdateManager& manager = GameUpdateManager::Get();
    for (Ticker& ticker : tickers) {
        manager.update_Subscribe(UpdateCallback::Bind<&Ticker::Tick>(ticker), false);
    }
    int resumes = 0;
    StartRoutines(engine, resumes);
    engine.Step(kFrame);  // first frame runs Start
    for (auto _ : state) {
        engine.Step(kFrame);
    }
    if (tickers.back().elapsed <= 0.0f || resumes <= kRoutines) {
        state.SkipWithError("the callbacks or the routines did not run");
    }
}
BENCHMARK(BM_EngineStep_UpdateManagerCallbacks)->Unit(benchmark::kMicrosecond);

// The same load with each callback a component of its own, on its own object.
void BM_EngineStep_ComponentUpdates(benchmark::State& state) {
    Engine::Engine engine;
    std::vector<Updating*> components;
    for (int i = 0; i < kCallbacks; ++i) {
        components.push_back(&engine.CreateObject("Updating").AddComponent<Updating>());
    }
    int resumes = 0;
    StartRoutines(engine, resumes);
    engine.Step(kFrame);
    for (auto _ : state) {
        engine.Step(kFrame);
    }
    if (components.back()->elapsed <= 0.0f || resumes <= kRoutines) {
        state.SkipWithError("the updates or the routines did not run");
    }
}
BENCHMARK(BM_EngineStep_ComponentUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
