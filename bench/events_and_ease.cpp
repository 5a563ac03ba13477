// Cost of raising an event (and proof that a raise allocates nothing) and of one easing step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "core/base/EventsManager.h"
#include "core/base/GameEvents.h"
#include "core/base/SingletonRegistry.h"
#include "ui/Ease.h"

namespace {
size_t gAllocations = 0;
}  // namespace

// Counts every allocation of the program so that a raise can report how many it made. GCC cannot
// see that this pair matches once both are inlined, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using GameEvents::Items::CurrencyAdded;

struct Counter {
    void OnAdded(CurrencyAdded e) { total += e.CurrencyAmount; }
    int total = 0;
};

void BM_TriggerCurrencyAdded(benchmark::State& state) {
    SingletonRegistry::DropAll();
    auto& bus = EventsManager::Get();
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (auto& counter : counters) {
        bus.Subscribe(EventHandler<CurrencyAdded>::Bind<&Counter::OnAdded>(counter));
    }
    const size_t before = gAllocations;
    for (auto _ : state) {
        bus.Trigger(CurrencyAdded(Currency::Gems, 1));
    }
    state.counters["allocs_per_raise"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(counters.front().total);
    SingletonRegistry::DropAll();
}
BENCHMARK(BM_TriggerCurrencyAdded)->Arg(1)->Arg(16);

void BM_TriggerWithoutSubscribers(benchmark::State& state) {
    SingletonRegistry::DropAll();
    auto& bus = EventsManager::Get();
    for (auto _ : state) {
        bus.Trigger(GameEvents::Items::TicketTimerSetup());
    }
    SingletonRegistry::DropAll();
}
BENCHMARK(BM_TriggerWithoutSubscribers);

void BM_EaseDo(benchmark::State& state) {
    const auto type = static_cast<EaseType>(state.range(0));
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ease::Do(t, type, 1));
        t = t >= 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_EaseDo)->DenseRange(0, 17);

}  // namespace

BENCHMARK_MAIN();
