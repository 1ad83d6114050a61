// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the samplers and of one model step, and the bytes of records a 2D step costs.
#include "walk/laws/speed_sampler.h"
#include "walk/particle/walk.h"

#include <benchmark/benchmark.h>

namespace {

void speeds(benchmark::State& state)
{
    const auto mode = MovementMode(state.range(0));
    const CustomDistribution drawn({{0.5, 0.2}, {1.5, 1.0}, {3.0, 0.4}, {6.0, 0.0}});
    Rng rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(generate_velocity(mode, 1.0, drawn, rng));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(display_name(mode)));
}
BENCHMARK(speeds)->DenseRange(0, movement_mode_count - 1);

MovementMode mode_of_dimension(int dimension)
{
    switch (dimension) {
    case 1: return MovementMode::BROWNIAN_1D;
    case 3: return MovementMode::BROWNIAN_3D;
    case 8: return MovementMode::BROWNIAN_8D;
    default: return MovementMode::BROWNIAN_2D;
    }
}

// One step with every record and statistic, the records' memory already in place: the walk is
// reset every 2^20 steps, which keeps the capacity.
void step(benchmark::State& state)
{
    const int dimension = int(state.range(0));
    Walk walk;
    walk.set_mode(mode_of_dimension(dimension));
    walk.set_dimension(dimension);
    constexpr std::size_t span = std::size_t(1) << 20;
    walk.reserve(span);
    Rng rng(2);
    for (auto _ : state) {
        walk.step(rng);
        if (walk.record_count() == span) walk.reset();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(step)->Arg(1)->Arg(2)->Arg(3)->Arg(8);

// The first 10^6 steps of a fresh walk: the same work plus the records' growth (allocation,
// copying and first touch of new pages).
void step_growing(benchmark::State& state)
{
    const int dimension = int(state.range(0));
    for (auto _ : state) {
        Walk walk;
        walk.set_mode(mode_of_dimension(dimension));
        walk.set_dimension(dimension);
        Rng rng(2);
        for (int i = 0; i < 1'000'000; ++i) walk.step(rng);
        benchmark::DoNotOptimize(walk.position().data());
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(step_growing)->Arg(2)->Unit(benchmark::kMillisecond);

std::size_t capacity_bytes(const std::vector<double>& v) { return v.capacity() * sizeof(double); }

// Reserved bytes of all records divided by the steps, after 10^6 2D steps.
void record_bytes_per_2d_step(benchmark::State& state)
{
    double bytes_per_step = 0.0;
    for (auto _ : state) {
        Walk walk;
        Rng rng(3);
        const long long n = state.range(0);
        for (long long i = 0; i < n; ++i) walk.step(rng);
        const std::size_t bytes = capacity_bytes(walk.trajectory_flat()) + capacity_bytes(walk.velocities()) +
                                  capacity_bytes(walk.positions()) + capacity_bytes(walk.msd_times()) +
                                  capacity_bytes(walk.msd_values());
        bytes_per_step = double(bytes) / double(n);
    }
    state.counters["bytes_per_step"] = bytes_per_step;
}
BENCHMARK(record_bytes_per_2d_step)->Arg(1'000'000)->Arg(1'500'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
