// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole analysis of one trajectory (lags, δ², exponent, increments, velocity autocorrelation)
// at 10^3, 10^5 and 10^6 records in 1, 2, 3 and 8D, on one thread and on two; the goal is 150 ms at
// 10^6 records on the 2-core machine in every dimension. The first iteration of a size also pays
// for the transform's tables and work arrays, which later ones reuse.
#include "walk/analysis/trajectory_analysis.h"
#include "walk/particle/walk.h"

#include <benchmark/benchmark.h>

namespace {

void analysis(benchmark::State& state)
{
    const auto records = std::size_t(state.range(0));
    const int dimension = int(state.range(1)), threads = int(state.range(2));
    Walk walk;
    walk.set_mode(dimension == 8   ? MovementMode::BROWNIAN_8D
                  : dimension == 3 ? MovementMode::BROWNIAN_3D
                  : dimension == 1 ? MovementMode::BROWNIAN_1D
                                   : MovementMode::BROWNIAN_2D);
    walk.set_dimension(dimension);
    Rng rng(1);
    walk.advance(rng, records);
    for (auto _ : state)
        benchmark::DoNotOptimize(analyse_trajectory(walk.trajectory_flat(), dimension, walk.dt(), threads));
    state.SetLabel(std::to_string(dimension) + "D, " + std::to_string(threads) + " thread(s)");
}
BENCHMARK(analysis)
    ->ArgsProduct({{1000, 100000, 1000000}, {1, 2, 3, 8}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
