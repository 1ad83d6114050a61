// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the laboratory conditions on the ensemble kernel: the largest ensemble (10^5 walkers of
// 10^4 steps, 2D, BROWNIAN_2D) with each condition alone against none, on the vector path (or the
// scalar one), with 1 and 2 worker threads. Each condition should cost at most twice the free run.
// Arguments: condition index (see conditions below), threads, path (0 vector, 1 scalar). The CPU
// column is the whole process's (all workers): on a shared machine it moves less than the wall time.
#include "walk/ensemble/ensemble_run.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <utility>

namespace {

std::pair<const char*, EnsembleConditions> condition(int index)
{
    EnsembleConditions c;
    switch (index) {
    case 1: c.wall = 10.0; return {"walls L=10", c};
    case 2: c.absorbing_radius = 30.0; return {"sphere R=30", c};
    case 3: c.drift = 1.0; return {"drift u=1", c};
    case 4: c.persistence = 0.9; return {"persistence p=0.9", c};
    case 5: c.trap_exponent = 0.5; return {"traps g=0.5", c};
    case 6: c.trap_exponent = 1.5; return {"traps g=1.5", c};
    case 7:
        c.trap_exponent = 0.5;
        c.ageing_time = 100.0;
        return {"traps g=0.5 t_a=100", c};
    case 8: c.levy_exponent = 1.5; return {"levy mu=1.5", c};
    case 9: c.levy_exponent = 2.5; return {"levy mu=2.5", c};
    default: return {"none", c};
    }
}

constexpr int condition_count = 10;

void largest_ensemble(benchmark::State& state)
{
    const auto [name, conditions] = condition(int(state.range(0)));
    EnsembleSettings s;
    s.mode = MovementMode::BROWNIAN_2D;
    s.dimension = 2;
    s.walkers = 100000;
    s.steps = 10000;
    s.threads = int(state.range(1));
    s.kernel = state.range(2) ? KernelPath::SCALAR : KernelPath::VECTOR;
    s.conditions = conditions;
    for (auto _ : state) benchmark::DoNotOptimize(run_ensemble(s).mean_r2(s.steps - 1));
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.walkers) * s.steps);
    state.SetLabel(std::string(name) + (state.range(2) ? ", scalar" : ", vector"));
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int threads : {2, 1})
        for (int c = 0; c < condition_count; ++c) b->Args({c, threads, 0});
}
BENCHMARK(largest_ensemble)
    ->Apply(arguments)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
