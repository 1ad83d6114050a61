// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The traps' renewal table built for a chart (γ from 0.3 to 2.5, t_max = 10^4 and 10^6 tau0; the
// goal is 50 ms at 10^4) and 200 chart points read from it; the sphere's survival at 200 points in
// 8D, where its series is longest; the stable median of one (d, μ) computed afresh.
#include "walk/ensemble/condition_theory.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void renewal_build(benchmark::State& state)
{
    const double gamma = double(state.range(0)) / 10.0, t_max = std::pow(10.0, double(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(TrapRenewal(gamma, 1.0, t_max).nodes());
    state.SetLabel("γ = " + std::to_string(gamma) + ", t_max = 1e" + std::to_string(state.range(1)) + " tau0");
}
BENCHMARK(renewal_build)->ArgsProduct({{3, 7, 15, 25}, {4, 6}})->Unit(benchmark::kMillisecond);

void renewal_chart(benchmark::State& state)
{
    const TrapRenewal table(0.7, 1.0, 1e4);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 200; ++i) sum += table.mean_steps(std::pow(10.0, 4.0 * i / 199.0));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(renewal_chart)->Unit(benchmark::kMicrosecond);

void sphere_chart(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 200; ++i) sum += sphere_survival(8, 1.0, 1.0, 0.001 + 0.5 * i / 199.0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(sphere_chart)->Unit(benchmark::kMicrosecond);

void stable_median(benchmark::State& state)
{
    double mu = 1.2;
    for (auto _ : state) {
        mu += 1e-9;  // a new (d, μ) each time, past the cache
        benchmark::DoNotOptimize(levy_stable_median(int(state.range(0)), mu));
    }
}
BENCHMARK(stable_median)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
