// Timing one posting operation against a queue that must not grow without end: the queue is
// rebuilt (untimed) after every `batch` posts, so each timed post sees between `pending` and
// `pending + batch` entries ahead of it.
#pragma once

#include <benchmark/benchmark.h>

// `rebuild()` makes a fresh queue holding `pending` entries; `post(i)` is the operation timed.
template <typename Rebuild, typename Post>
void RunInBatches(benchmark::State& state, int batch, Rebuild rebuild, Post post) {
    rebuild();
    int posted = 0;
    for (auto _ : state) {
        if (posted == batch) {
            state.PauseTiming();
            rebuild();
            posted = 0;
            state.ResumeTiming();
        }
        post(posted);
        ++posted;
    }
}
