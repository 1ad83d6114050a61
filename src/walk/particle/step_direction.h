// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The direction of one step: a displacement of a given length, uniformly random in direction.
#pragma once

#include "walk/laws/random_source.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

// The largest dimension a walk has.
inline constexpr int max_dimension = 8;

// Writes into `out` (`dimension` components, 1 <= dimension <= max_dimension) a displacement of
// length `length` in a uniformly random direction: a sign in 1D, an angle in 2D, a point of the
// sphere in 3D, a normalised normal vector in 8D. Other dimensions (and the zero normal vector of
// 8D) give the zero vector. Draws in the same order as the page's walk, so a seeded generator
// gives the same steps wherever it is used.
void generate_displacement(int dimension, double length, Rng& rng, std::span<double> out);

// The parts of generate_displacement, inline for the walk's step loop.
namespace step_direction_detail {

// cos and sin of the angle u * 2 pi for u = bits * 2^-53 (bits < 2^53), each within about one unit
// in the last place. The top three bits choose the octant; inside it the angle phi <= pi / 4 is
// measured from the nearer multiple of pi / 2, and Taylor polynomials to phi^17 and phi^16 are
// exact there to far below double rounding (their first neglected terms are under 1e-17).
inline void unit_circle(std::uint64_t bits, double& cos_out, double& sin_out)
{
    constexpr std::uint64_t octant_one = std::uint64_t(1) << 50;
    const auto octant = unsigned(bits >> 50);
    const std::uint64_t within = bits & (octant_one - 1);
    const bool odd = (octant & 1) != 0;
    // Odd octants count back from the next multiple of pi / 2: angle = m pi / 2 - phi.
    const double phi = double(odd ? octant_one - within : within) * (0x1.0p-50 * (std::numbers::pi / 4.0));
    const double z = phi * phi;

    constexpr auto inverse_factorial = [](int n) {
        double f = 1.0;
        for (int k = 2; k <= n; ++k) f *= k;
        return 1.0 / f;
    };
    constexpr double s3 = -inverse_factorial(3), s5 = inverse_factorial(5), s7 = -inverse_factorial(7),
                     s9 = inverse_factorial(9), s11 = -inverse_factorial(11), s13 = inverse_factorial(13),
                     s15 = -inverse_factorial(15), s17 = inverse_factorial(17);
    constexpr double c2 = -inverse_factorial(2), c4 = inverse_factorial(4), c6 = -inverse_factorial(6),
                     c8 = inverse_factorial(8), c10 = -inverse_factorial(10), c12 = inverse_factorial(12),
                     c14 = -inverse_factorial(14), c16 = inverse_factorial(16);
    const double sin_tail = s3 + z * (s5 + z * (s7 + z * (s9 + z * (s11 + z * (s13 + z * (s15 + z * s17))))));
    const double cos_tail = c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * c16)))));
    const double s = phi + phi * z * sin_tail;
    const double c = 1.0 + z * (c2 + z * cos_tail);

    // angle = m pi / 2 + (odd ? -phi : phi), m taken modulo 4.
    const double signed_s = odd ? -s : s;
    const unsigned m = ((octant + 1) >> 1) & 3;
    const bool swap = (m & 1) != 0;
    const double sign = (m & 2) != 0 ? -1.0 : 1.0;
    cos_out = sign * (swap ? -signed_s : c);
    sin_out = sign * (swap ? c : signed_s);
}

// The displacement of length `length` in a uniform direction, `D` components written to `out`
// (all zero for dimensions without a rule). The draws are those of the walk's rule: one uniform
// for the sign in 1D, one for the angle in 2D, the azimuth's then the height's in 3D, eight
// normals in 8D.
template <int D>
inline void displacement_in(double length, Rng& rng, double* out)
{
    if constexpr (D == 1) {
        out[0] = length * (uniform01(rng) < 0.5 ? 1.0 : -1.0);
    } else if constexpr (D == 2) {
        double c, s;
        unit_circle(rng() >> 11, c, s);
        out[0] = length * c;
        out[1] = length * s;
    } else if constexpr (D == 3) {
        // cos(phi) = 2 u - 1 and sin(phi) = sqrt(1 - cos(phi)^2) for phi = arccos(2 u - 1).
        double c, s;
        unit_circle(rng() >> 11, c, s);
        const double height = 2.0 * uniform01(rng) - 1.0;
        const double across = std::sqrt((1.0 - height) * (1.0 + height));
        out[0] = length * across * c;
        out[1] = length * across * s;
        out[2] = length * height;
    } else if constexpr (D == 8) {
        double norm2 = 0.0;
        for (int k = 0; k < 8; ++k) {
            out[k] = standard_normal(rng);
            norm2 += out[k] * out[k];
        }
        const double norm = std::sqrt(norm2);
        for (int k = 0; k < 8; ++k) out[k] = norm > 0.0 ? out[k] / norm * length : 0.0;
    }
}

}  // namespace step_direction_detail

using step_direction_detail::displacement_in;
