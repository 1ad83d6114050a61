// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of fitting the shipped pictures at start-up: a photograph and a logo of typical sizes, and a
// large camera picture, resampled with our Lanczos-3 to the widths the pages use.
#include "ui/lanczos_resampler.h"
#include "ui/width_fitting.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    return image;
}

void fit(benchmark::State& state)
{
    const QImage source = gradient(int(state.range(0)), int(state.range(1)));
    const int width = int(state.range(2));
    for (auto _ : state) benchmark::DoNotOptimize(fit_to_width(source, width));
}
}  // namespace

BENCHMARK(fit)->Args({600, 800, 300})->Args({400, 400, 200})->Args({4000, 3000, 360})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
