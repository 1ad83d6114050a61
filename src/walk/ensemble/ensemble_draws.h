// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble's random draws, counter-based: every (seed, walker, step) has its own stream of
// 64-bit draws, so nothing is kept per walker between steps and the draws do not depend on how the
// walkers are split among vector lanes, batches and threads.
//
// Draw j of step k of walker w is half of one block of Philox4x32-10 (Random123, Salmon et al.,
// "Parallel random numbers: as easy as 1, 2, 3", SC 2011): the counter (w mod 2^32, w div 2^32,
// k, j div 2) under the key (seed mod 2^32, seed div 2^32) gives four 32-bit words x0..x3; draw
// 2b is x0 + 2^32 x1 and draw 2b + 1 is x2 + 2^32 x3.
//
// A step takes its draws in this order: first the direction's (dimension 1: one, 2: one, 3: two,
// 8: eight), then the speed's, as many as its law needs (law_draws; the two rejection laws go on
// past it, two draws per further pair of candidates). The laws' scalar draws (each law's
// from_draws in speed_laws.h) are the reference the vector path follows operation by operation
// (ensemble_kernel_vector.cpp).
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/particle/step_direction.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/speed_laws.h"

#include <Random123/philox.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ensemble_draws {

// Philox4x32's multipliers and key increments (Random123's PHILOX_M4x32_0/1, PHILOX_W32_0/1), for
// the vector path, which must compute the same function.
inline constexpr std::uint32_t philox_m0 = PHILOX_M4x32_0, philox_m1 = PHILOX_M4x32_1;
inline constexpr std::uint32_t philox_w0 = PHILOX_W32_0, philox_w1 = PHILOX_W32_1;
inline constexpr int philox_rounds = 10;

// The two draws of block `block` of step `step` of walker `walker`.
inline std::array<std::uint64_t, 2> block_draws(std::uint64_t seed, std::uint64_t walker, std::uint32_t step,
                                                std::uint32_t block)
{
    const r123::Philox4x32 philox;
    const r123::Philox4x32::ctr_type counter = {{std::uint32_t(walker), std::uint32_t(walker >> 32), step, block}};
    const r123::Philox4x32::key_type key = {{std::uint32_t(seed), std::uint32_t(seed >> 32)}};
    const auto x = philox(counter, key);
    return {std::uint64_t(x[0]) | std::uint64_t(x[1]) << 32, std::uint64_t(x[2]) | std::uint64_t(x[3]) << 32};
}

// The uniform variate on [0, 1) of a draw: its top 53 bits (uniform01's construction).
inline double uniform_of(std::uint64_t draw) { return double(draw >> 11) * 0x1.0p-53; }

// -ln(1 - u), an exponential variate with mean 1, finite (1 - u lies in (0, 1]); 0 - ln rather
// than -ln so that u = 0 gives +0.
inline double exponential_of(std::uint64_t draw) { return 0.0 - std::log(1.0 - uniform_of(draw)); }

// Box and Muller: draws a and b give two independent normal(0, 1) variates R cos θ and R sin θ
// with R = √(2 E), E = exponential_of(a), θ = 2π times b's uniform (the walk's unit_circle).
inline std::array<double, 2> normal_pair(std::uint64_t a, std::uint64_t b)
{
    const double radius = std::sqrt(2.0 * exponential_of(a));
    double c, s;
    step_direction_detail::unit_circle(b >> 11, c, s);
    return {radius * c, radius * s};
}

// The draws of one walker's step, each block computed once, on first use.
class StepDraws {
public:
    StepDraws(std::uint64_t seed, std::uint64_t walker, std::uint32_t step) : seed_(seed), walker_(walker), step_(step)
    {
    }
    std::uint64_t operator[](std::uint32_t j)
    {
        if (j / 2 != block_) {
            block_ = j / 2;
            pair_ = block_draws(seed_, walker_, step_, block_);
        }
        return pair_[j % 2];
    }
    // The variates the laws take (speed_laws.h), each from draw j (normal_pair from j and j + 1).
    double uniform(std::uint32_t j) { return uniform_of((*this)[j]); }
    double exponential(std::uint32_t j) { return exponential_of((*this)[j]); }
    std::array<double, 2> normal_pair(std::uint32_t j)
    {
        return ensemble_draws::normal_pair((*this)[j], (*this)[j + 1]);
    }
    // cos and sin of the angle of draw j (the walk's unit_circle).
    void circle(std::uint32_t j, double& c, double& s) { step_direction_detail::unit_circle((*this)[j] >> 11, c, s); }

private:
    std::uint64_t seed_, walker_;
    std::uint32_t step_;
    std::uint32_t block_ = ~std::uint32_t(0);
    std::array<std::uint64_t, 2> pair_{};
};

// The direction's draws of a step in `dimension` dimensions (none for a dimension without a rule).
inline constexpr std::uint32_t direction_draws(int dimension)
{
    return dimension == 1 ? 1 : dimension == 2 ? 1 : dimension == 3 ? 2 : dimension == 8 ? 8 : 0;
}

// The speed's draws that every step of `mode` takes (the rejection laws take two candidate pairs
// here and go on only when both pairs are refused).
inline std::uint32_t law_draws(MovementMode mode)
{
    return speed_laws::with_law(mode, [](const auto& law) { return law.draws_per_step; });
}

// The step speed of `mode` (generate_velocity's law, by other variates), from draw `j` on.
inline double speed_from(MovementMode mode, double sigma, const CustomDistribution& custom, StepDraws& draws,
                         std::uint32_t j)
{
    return speed_laws::with_law(mode, custom, [&](const auto& law) { return law.from_draws(sigma, draws, j); });
}

// The displacement of length `length` in a uniform direction from the step's first draws, `D`
// components into `out`: 1D the sign of u - 1/2 (the draw's top bit), 2D the angle of draw 0,
// 3D the azimuth of draw 0 and the height 2 u - 1 of draw 1, 8D four normal pairs normalised
// (the zero vector in the impossible case that all eight are 0).
template <int D>
inline void direction_from(StepDraws& draws, double length, double* out)
{
    if constexpr (D == 1) {
        out[0] = (draws[0] >> 63) == 0 ? length : -length;
    } else if constexpr (D == 2) {
        double c, s;
        step_direction_detail::unit_circle(draws[0] >> 11, c, s);
        out[0] = length * c;
        out[1] = length * s;
    } else if constexpr (D == 3) {
        double c, s;
        step_direction_detail::unit_circle(draws[0] >> 11, c, s);
        const double height = 2.0 * uniform_of(draws[1]) - 1.0;
        const double across = std::sqrt((1.0 - height) * (1.0 + height));
        out[0] = length * across * c;
        out[1] = length * across * s;
        out[2] = length * height;
    } else if constexpr (D == 8) {
        double norm2 = 0.0;
        for (int k = 0; k < 8; k += 2) {
            const auto pair = normal_pair(draws[std::uint32_t(k)], draws[std::uint32_t(k + 1)]);
            out[k] = pair[0];
            out[k + 1] = pair[1];
            norm2 += out[k] * out[k];
            norm2 += out[k + 1] * out[k + 1];
        }
        const double norm = std::sqrt(norm2);
        for (int k = 0; k < 8; ++k) out[k] = norm > 0.0 ? out[k] / norm * length : 0.0;
    }
}

// --- the laboratory conditions' draws (ensemble_conditions.h) ---------------------------------
// Their own Philox blocks, far above any law's, so that switching a condition on never moves the
// law's draws: under the counter (walker, step k, block):
//   condition_block  d0: the Lévy length's uniform, d1: persistence's keep-uniform, of step k;
//   trap_block       d0: the waiting time that follows a step made at record k,
//                    d1: (step 0 only) the first waiting time of a walk that starts at time 0;
//   ageing_block     d0: with the step word n, the waiting time before renewal n of a walk that
//                    starts t_a before the records (renewals 0, 1, ... from time 0).
inline constexpr std::uint32_t condition_block = 0x80000000u;
inline constexpr std::uint32_t trap_block = 0x80000001u;
inline constexpr std::uint32_t ageing_block = 0x80000002u;

// The constants of the conditions that both paths read, prepared once per run (lengths in the
// walk's units: the conditions' L, R and u times the rms step s = √⟨v²⟩ dt).
struct ConditionConstants {
    bool walls = false, sphere = false, drift = false, persistence = false, traps = false, levy = false;
    double wall = 0.0;          // L s
    double radius2 = 0.0;       // (R s)²: absorbed once r² >= this
    double drift_step = 0.0;    // u s dt, added to the first coordinate of every step
    double keep = 0.0;          // p
    double inverse_trap = 0.0;  // 1 / γ
    double ageing = 0.0;        // t_a (> 0: the renewals start at -t_a)
    double inverse_levy = 0.0;  // 1 / μ
    double levy_speed = 0.0;    // ℓ0 / dt
};

// The Lévy flight's speed: (ℓ0 / dt) exp(E / μ) with E = exponential_of(d0), i.e. ℓ0 U^(-1/μ) / dt
// with U = 1 - u in (0, 1]; at most (ℓ0 / dt) e^(36.8 / μ), finite.
inline double levy_speed_of(const ConditionConstants& c, std::uint64_t draw)
{
    return c.levy_speed * std::exp(exponential_of(draw) * c.inverse_levy);
}

// A Pareto waiting time dt U^(-1/γ) = dt exp(E / γ) >= dt (E >= 0): the invariant that keeps at
// most one step between two records.
inline double waiting_time_of(const ConditionConstants& c, double dt, std::uint64_t draw)
{
    return dt * std::exp(exponential_of(draw) * c.inverse_trap);
}

// The time of a trapped walker's first step after the records start: without ageing the first
// waiting time (trap_block's d1 of step 0); with ageing the first renewal after t_a of the walk
// that started at time 0, in the records' clock (so > t_a). A loop over the renewals before t_a:
// about t_a / ⟨τ⟩ of them for γ > 1, far fewer for γ < 1 (⟨τ⟩ infinite).
inline double first_step_time(const ConditionConstants& c, std::uint64_t seed, std::uint64_t walker, double dt)
{
    if (!(c.ageing > 0.0)) return waiting_time_of(c, dt, block_draws(seed, walker, 0, trap_block)[1]);
    double t = 0.0;
    for (std::uint32_t n = 0; t <= c.ageing; ++n)
        t += waiting_time_of(c, dt, block_draws(seed, walker, n, ageing_block)[0]);
    return t;
}

// Specular reflection between walls at ±L, as often as it takes: x + L taken modulo 4 L (into
// [0, 4 L), floor for negative values) is folded at 2 L. A coordinate inside is left as it is
// (no rounding through x + L - L); the result is clamped so that |x| <= L holds after rounding too.
inline double fold_into_box(double x, double wall)
{
    if (!(std::fabs(x) > wall)) return x;
    const double four = 4.0 * wall;
    const double shifted = x + wall;
    const double y = shifted - four * std::floor(shifted / four);
    const double folded = y < 2.0 * wall ? y - wall : 3.0 * wall - y;
    return std::min(std::max(folded, -wall), wall);
}

}  // namespace ensemble_draws
