// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/random_source.h"

#include <array>
#include <cmath>
#include <cstdint>

Rng& process_rng()
{
    static Rng rng{std::random_device{}()};
    return rng;
}

double uniform_open01(Rng& rng) { return (double(rng() >> 11) + 0.5) * 0x1.0p-53; }

// 0 - ln rather than -ln, so that u = 0 gives +0 and not -0.
double exponential(Rng& rng, double scale) { return scale * (0.0 - std::log(1.0 - uniform01(rng))); }

double laplace(Rng& rng, double scale)
{
    const double u = uniform_open01(rng);
    return u < 0.5 ? scale * std::log(2.0 * u) : -scale * std::log(2.0 * (1.0 - u));
}

namespace {

// Doornik's ZIGNOR layout of the Marsaglia-Tsang ziggurat: 128 layers of equal area V under
// exp(-x^2/2); layer 0 is the base rectangle plus the tail beyond R.
constexpr int layer_count = 128;
constexpr double tail_start = 3.442619855899;       // R
constexpr double layer_area = 9.91256303526217e-3;  // V

struct Ziggurat {
    std::array<double, layer_count + 1> x{};  // x[0] = V / f(R) > x[1] = R > ... > x[128] = 0
    std::array<double, layer_count> ratio{};  // x[i + 1] / x[i]: the part of a layer under the curve
};

Ziggurat make_ziggurat()
{
    Ziggurat z;
    double f = std::exp(-0.5 * tail_start * tail_start);
    z.x[0] = layer_area / f;
    z.x[1] = tail_start;
    z.x[layer_count] = 0.0;
    for (int i = 2; i < layer_count; ++i) {
        z.x[std::size_t(i)] = std::sqrt(-2.0 * std::log(layer_area / z.x[std::size_t(i - 1)] + f));
        f = std::exp(-0.5 * z.x[std::size_t(i)] * z.x[std::size_t(i)]);
    }
    for (int i = 0; i < layer_count; ++i) z.ratio[std::size_t(i)] = z.x[std::size_t(i + 1)] / z.x[std::size_t(i)];
    return z;
}

const Ziggurat ziggurat = make_ziggurat();

// Marsaglia's exact tail beyond R.
double normal_tail(Rng& rng, bool negative)
{
    double x, y;
    do {
        x = std::log(uniform_open01(rng)) / tail_start;
        y = std::log(uniform_open01(rng));
    } while (-2.0 * y < x * x);
    return negative ? x - tail_start : tail_start - x;
}

}  // namespace

double standard_normal(Rng& rng)
{
    for (;;) {
        // One 64-bit draw: the top 53 bits give u in [-1, 1), the low 7 bits the layer.
        const std::uint64_t bits = rng();
        const double u = 2.0 * (double(bits >> 11) * 0x1.0p-53) - 1.0;
        const std::size_t i = bits & (layer_count - 1);
        if (std::fabs(u) < ziggurat.ratio[i]) return u * ziggurat.x[i];
        if (i == 0) return normal_tail(rng, u < 0.0);
        const double x = u * ziggurat.x[i];
        const double f0 = std::exp(-0.5 * (ziggurat.x[i] * ziggurat.x[i] - x * x));
        const double f1 = std::exp(-0.5 * (ziggurat.x[i + 1] * ziggurat.x[i + 1] - x * x));
        if (f1 + uniform01(rng) * (f0 - f1) < 1.0) return x;
    }
}
