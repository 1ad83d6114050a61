// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of the computer's answer per step (flat in the walk's length) and of the charts' CSV text.
#include "walk/files/csv_writer.h"
#include "walk/game/mode_posterior.h"
#include "walk/laws/speed_likelihood.h"
#include "walk/laws/speed_sampler.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// One step of the posterior over four options after state.range(0) steps already taken.
void posterior_step(benchmark::State& state)
{
    using M = MovementMode;
    ModePosterior posterior({M::MOUSE, M::FLY, M::BROWNIAN_2D, M::CRAWLING_FLY});
    Rng rng(3);
    const CustomDistribution none;
    for (long long i = 0; i < state.range(0); ++i) posterior.add(generate_velocity(M::MOUSE, 1.0, none, rng));
    std::vector<double> speeds(4096);
    for (double& v : speeds) v = generate_velocity(M::MOUSE, 1.0, none, rng);
    std::size_t k = 0;
    for (auto _ : state) {
        posterior.add(speeds[k++ & 4095]);
        benchmark::DoNotOptimize(posterior.probabilities().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(posterior_step)->Arg(0)->Arg(1000)->Arg(1000000);

void log_likelihood(benchmark::State& state)
{
    const auto mode = MovementMode(state.range(0));
    Rng rng(4);
    const CustomDistribution none;
    std::vector<double> speeds(4096);
    for (double& v : speeds) v = generate_velocity(mode, 1.0, none, rng);
    std::size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(speed_log_likelihood(mode, speeds[k++ & 4095], 1.0));
    state.SetLabel(std::string(display_name(mode)));
}
BENCHMARK(log_likelihood)->DenseRange(0, int(MovementMode::BROWNIAN_2DD));

// 10^6 rows of a 2D trajectory (step, t, x, y) as CSV text into a file in /tmp.
void csv_million_rows(benchmark::State& state)
{
    Rng rng(5);
    std::vector<double> xy(2000000);
    double x = 0.0;
    for (double& v : xy) v = x += standard_normal(rng) * 0.1;
    for (auto _ : state) {
        std::FILE* file = std::fopen("/tmp/skitaliya_csv_bench.csv", "wb");
        CsvWriter csv([file](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        });
        csv.header({"step", "t", "x", "y"});
        for (std::int64_t i = 0; i < 1000000; ++i) {
            csv.whole(i + 1);
            csv.number(double(i) * 0.1);
            csv.number(xy[std::size_t(2 * i)]);
            csv.number(xy[std::size_t(2 * i + 1)]);
            csv.end_row();
        }
        benchmark::DoNotOptimize(csv.finish());
        std::fclose(file);
    }
    std::remove("/tmp/skitaliya_csv_bench.csv");
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(csv_million_rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
