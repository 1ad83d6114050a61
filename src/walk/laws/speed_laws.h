// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The step-speed laws of the movement modes, each written once: its numbers, the page's sampler,
// the ensemble's draws, the idealised density, the exact log-likelihood and the moments. The
// sampler, density, likelihood and moment functions and the ensemble's scalar draws all reach a law
// through with_law; the ensemble's vector path mirrors each law by hand, reading its numbers from
// here (ensemble_kernel_vector.cpp).
//
// Every law is a struct with these members (sigma: the mode's scale, > 0; v: a speed):
//   draws_per_step        the draws every ensemble step takes for the speed (a rejection law goes
//                         on past them, two draws per further pair of candidates);
//   gaussian_steps        whether a step in the mode's dimension is a normal vector;
//   sample(sigma, rng)    one step speed >= 0 of the page's walk (generate_velocity);
//   from_draws(sigma, d, j)  the same law from the ensemble's counter-based draws j, j + 1, ...
//                         (Draws: uniform(j), exponential(j), normal_pair(j) from j and j + 1,
//                         circle(j, c, s)); other variates than sample's, never the same numbers;
//   density(v, sigma)     the closed form the speed chart draws, for v >= 0, without the sampler's
//                         floors and shifts (theoretical_pdf);
//   log_density(v, sigma) the log density of the exact law's continuous part, for v >= 0 other
//                         than speed_floor, -inf where the law cannot go (speed_log_likelihood);
//   log_floor_atom()      log P(speed == speed_floor), -inf for a law without that atom;
//   first_moment(sigma), second_moment(sigma), fourth_moment(sigma)   ⟨v⟩, ⟨v²⟩, ⟨v⁴⟩ of the
//                         law that sample draws, floors and rejections included (speed_moments.h).
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/random_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

// The one speed at which a sampler's law has an atom: the floor of max(0.01, x) in FLY's narrow
// peak, CRAWLING_FLY and MOUSE.
inline constexpr double speed_floor = 0.01;

namespace speed_laws {

// The helpers the laws share, defined in speed_laws.cpp. Each keeps the rounding of the formula it
// always had: the density's φ, the likelihood's log φ and the moments' φ differ in the last bits.
namespace math {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double minus_inf = -inf;
inline constexpr double sqrt_2_over_pi = std::numbers::sqrt2 * std::numbers::inv_sqrtpi;
extern const double log_sqrt_2_over_pi;

// Normal density with the given mean and standard deviation, and the standard normal CDF Φ.
double normal_pdf(double v, double mean, double sd);
double normal_cdf(double z);

// log φ(z) and log Φ(z), the latter accurate in both tails.
double log_phi(double z);
double log_Phi(double z);
double log_sum_exp(double a, double b);
// Density of |X| at v > 0 for X ~ normal(mean, sd), in log space.
double log_folded_normal(double v, double mean, double sd);
// log P(|X| < speed_floor) for X ~ normal(mean, sd): the mass max(speed_floor, |X|) moves onto the
// floor.
double log_floor_mass(double mean, double sd);

// Partial moments of X ~ normal(mu, s) over a < X < b (a, b may be infinite).
struct Partial {
    double p;   // probability
    double x2;  // E[X²; a < X < b]
};
Partial normal_partial(double mu, double s, double a, double b);
// E[max(speed_floor, |X|)²] for X ~ normal(mu, s).
double floored_absolute_normal(double mu, double s);

// -ln(x) for x in (0, 1], written so that x = 1 gives +0 rather than -0.
inline double minus_log(double x) { return 0.0 - std::log(x); }
// Uniform on (0, 1]: its logarithm is finite.
inline double open_above(Rng& rng) { return 1.0 - uniform01(rng); }
inline double floored(double x) { return std::max(speed_floor, x); }

// The mean of f(v) over 2^18 draws of the law's own sampler from a fixed seed: for the laws whose
// truncations and floors make closed forms long.
template <class Law, class F>
double sampled_mean(const Law& law, double sigma, F f)
{
    Rng rng(0x5eed4f0u);
    constexpr int draws = 1 << 18;
    double sum = 0.0;
    for (int i = 0; i < draws; ++i) sum += f(law.sample(sigma, rng));
    return sum / draws;
}
inline double identity(double v) { return v; }
inline double fourth_power(double v)
{
    const double v2 = std::pow(v, 2);
    return v2 * v2;
}

}  // namespace math

// BROWNIAN_1D, dry friction in 1D: |Laplace(0, σ)|, that is exponential with mean σ.
struct Brownian1D {
    static constexpr std::uint32_t draws_per_step = 1;
    static constexpr bool gaussian_steps = false;
    double sample(double sigma, Rng& rng) const { return std::fabs(laplace(rng, sigma)); }
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        return sigma * d.exponential(j);
    }
    double density(double v, double sigma) const { return std::exp(-v / sigma) / sigma; }
    double log_density(double v, double sigma) const { return -v / sigma - std::log(sigma); }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return sigma; }
    double second_moment(double sigma) const { return 2.0 * (sigma * sigma); }  // E v² = 2 σ²
    double fourth_moment(double sigma) const                                    // E v⁴ = 4! σ⁴
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 24.0 * s4;
    }
};

// BROWNIAN_1DD, viscous friction in 1D: |normal(0, σ)|, the half-normal law.
struct Brownian1DD {
    static constexpr std::uint32_t draws_per_step = 2;
    static constexpr bool gaussian_steps = true;
    double sample(double sigma, Rng& rng) const { return std::fabs(0.0 + sigma * standard_normal(rng)); }
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        return sigma * std::fabs(d.normal_pair(j)[0]);
    }
    double density(double v, double sigma) const
    {
        return math::sqrt_2_over_pi / sigma * std::exp(-v * v / (2.0 * (sigma * sigma)));
    }
    double log_density(double v, double sigma) const
    {
        return math::log_sqrt_2_over_pi - std::log(sigma) - 0.5 * (v / sigma) * (v / sigma);
    }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return sigma * std::sqrt(2.0 / std::numbers::pi); }  // E |N| = √(2/π)
    double second_moment(double sigma) const { return sigma * sigma; }
    double fourth_moment(double sigma) const  // E X⁴ = 3 σ⁴
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 3.0 * s4;
    }
};

// BROWNIAN_2D, dry friction in 2D: gamma(2, σ), the sum of two exponentials with mean σ.
struct Brownian2D {
    static constexpr std::uint32_t draws_per_step = 2;
    static constexpr bool gaussian_steps = false;
    double sample(double sigma, Rng& rng) const
    {
        return sigma * math::minus_log(math::open_above(rng) * math::open_above(rng));
    }
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        return sigma * (0.0 - std::log((1.0 - d.uniform(j)) * (1.0 - d.uniform(j + 1))));
    }
    double density(double v, double sigma) const { return v / (sigma * sigma) * std::exp(-v / sigma); }
    double log_density(double v, double sigma) const { return std::log(v) - 2.0 * std::log(sigma) - v / sigma; }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return 2.0 * sigma; }             // k θ
    double second_moment(double sigma) const { return 6.0 * (sigma * sigma); }  // k (k + 1) θ²
    double fourth_moment(double sigma) const                                    // 2·3·4·5 σ⁴
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 120.0 * s4;
    }
};

// BROWNIAN_2DD, viscous friction in 2D: Rayleigh(σ), the length of two normal(0, σ).
struct Brownian2DD {
    static constexpr std::uint32_t draws_per_step = 1;
    static constexpr bool gaussian_steps = true;
    double sample(double sigma, Rng& rng) const
    {
        return std::sqrt(2.0 * sigma * sigma * math::minus_log(1.0 - uniform01(rng)));
    }
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        return sigma * std::sqrt(2.0 * d.exponential(j));
    }
    double density(double v, double sigma) const
    {
        const double s2 = sigma * sigma;
        return v / s2 * std::exp(-v * v / (2.0 * s2));
    }
    double log_density(double v, double sigma) const
    {
        return std::log(v) - 2.0 * std::log(sigma) - 0.5 * (v / sigma) * (v / sigma);
    }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return sigma * std::sqrt(std::numbers::pi / 2.0); }  // √2 Γ(3/2)
    double second_moment(double sigma) const { return 2.0 * (sigma * sigma); }  // v² = 2 σ² E, E exponential
    double fourth_moment(double sigma) const                                    // 4 σ⁴ E E² = 8 σ⁴
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 8.0 * s4;
    }
};

// BROWNIAN_3D: Maxwell(σ), the length of three normal(0, σ).
struct Brownian3D {
    static constexpr std::uint32_t draws_per_step = 3;
    static constexpr bool gaussian_steps = true;
    double sample(double sigma, Rng& rng) const
    {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double g = sigma * standard_normal(rng);
            sum += g * g;
        }
        return std::sqrt(sum);
    }
    // Two normals' squares sum to 2 E; the third is N.
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        const double e = d.exponential(j);
        const double n = d.normal_pair(j + 1)[0];
        return sigma * std::sqrt(2.0 * e + n * n);
    }
    double density(double v, double sigma) const
    {
        const double s2 = sigma * sigma;
        return math::sqrt_2_over_pi * v * v / (s2 * sigma) * std::exp(-v * v / (2.0 * s2));
    }
    double log_density(double v, double sigma) const
    {
        return math::log_sqrt_2_over_pi + 2.0 * std::log(v) - 3.0 * std::log(sigma) - 0.5 * (v / sigma) * (v / sigma);
    }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const
    {
        return sigma * 2.0 * std::sqrt(2.0 / std::numbers::pi);
    }  // √2 Γ(2) / Γ(3/2)
    double second_moment(double sigma) const { return 3.0 * (sigma * sigma); }
    double fourth_moment(double sigma) const  // chi-square with k = 3: k (k + 2)
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 15.0 * s4;
    }
};

// BROWNIAN_8D: chi with 8 degrees of freedom and scale σ, the length of eight normal(0, σ).
struct Brownian8D {
    static constexpr std::uint32_t draws_per_step = 4;
    static constexpr bool gaussian_steps = true;
    // The squared length of 8 normal(0, 1) components is chi-square with 8 degrees of freedom, that
    // is twice the sum of four exponentials with mean 1: same law, a fifth of the cost.
    double sample(double sigma, Rng& rng) const
    {
        const double product =
            math::open_above(rng) * math::open_above(rng) * math::open_above(rng) * math::open_above(rng);
        return sigma * std::sqrt(2.0 * math::minus_log(product));
    }
    template <class Draws>
    double from_draws(double sigma, Draws& d, std::uint32_t j) const
    {
        const double product =
            (1.0 - d.uniform(j)) * (1.0 - d.uniform(j + 1)) * (1.0 - d.uniform(j + 2)) * (1.0 - d.uniform(j + 3));
        return sigma * std::sqrt(2.0 * (0.0 - std::log(product)));
    }
    double density(double v, double sigma) const
    {
        // 2^(1 - D/2) / Γ(D/2) for D = 8, that is 1/48.
        static const double coefficient = std::pow(2.0, 1.0 - 8.0 / 2.0) / std::tgamma(8.0 / 2.0);
        const double s2 = sigma * sigma;
        return coefficient / std::pow(sigma, 8) * std::pow(v, 7) * std::exp(-v * v / (2.0 * s2));
    }
    double log_density(double v, double sigma) const
    {
        static const double log_coefficient = -std::log(48.0);
        return log_coefficient + 7.0 * std::log(v) - 8.0 * std::log(sigma) - 0.5 * (v / sigma) * (v / sigma);
    }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const
    {
        return sigma * 35.0 * std::sqrt(2.0 * std::numbers::pi) / 32.0;
    }  // √2 Γ(9/2) / Γ(4)
    double second_moment(double sigma) const { return 8.0 * (sigma * sigma); }
    double fourth_moment(double sigma) const  // chi-square with k = 8: k (k + 2)
    {
        const double s4 = sigma * sigma * sigma * sigma;
        return 80.0 * s4;
    }
};

// CHEETAH: normal(2, 0.3) drawn again until it is at least 1; σ plays no part.
struct Cheetah {
    static constexpr double mean = 2.0, sd = 0.3;
    static constexpr double cut = 1.0;                  // the lowest speed kept
    static constexpr std::uint32_t draws_per_step = 4;  // two candidate pairs
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng& rng) const
    {
        double x;
        do x = mean + sd * standard_normal(rng);
        while (!(x >= cut));
        return x;
    }
    // Candidates pair by pair from draw j on, the first of a pair before the second.
    template <class Draws>
    double from_draws(double, Draws& d, std::uint32_t j) const
    {
        for (;; j += 2) {
            for (double n : d.normal_pair(j)) {
                const double x = mean + sd * n;
                if (x >= cut) return x;
            }
        }
    }
    double density(double v, double) const
    {
        static const double kept = 1.0 - math::normal_cdf((cut - mean) / sd);
        return v < cut ? 0.0 : math::normal_pdf(v, mean, sd) / kept;
    }
    double log_density(double v, double) const
    {
        static const double log_kept = math::log_Phi((mean - cut) / sd);
        if (v < cut) return math::minus_inf;
        return math::log_phi((v - mean) / sd) - std::log(sd) - log_kept;
    }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::identity); }
    double second_moment(double) const
    {
        const math::Partial kept = math::normal_partial(mean, sd, cut, math::inf);
        return kept.x2 / kept.p;
    }
    double fourth_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::fourth_power); }
};

// FLY, the search strategy: with 0.95 a short hop, exponential with mean 0.05 shifted by 0.001;
// else a dash, max(0.01, |normal(2, 0.05)|). σ plays no part.
struct Fly {
    static constexpr double hop_weight = 0.95, hop_mean = 0.05, hop_shift = 0.001;
    static constexpr double hop_rate = 1.0 / hop_mean;  // 20 to the bit
    static constexpr double dash_weight = 0.05, dash_mean = 2.0, dash_sd = 0.05;
    static_assert(hop_weight + dash_weight == 1.0);
    static constexpr std::uint32_t draws_per_step = 3;
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng& rng) const
    {
        if (uniform01(rng) < hop_weight) return exponential(rng, hop_mean) + hop_shift;
        return math::floored(std::fabs(dash_mean + dash_sd * standard_normal(rng)));
    }
    // u < 0.95: 0.05 E + 0.001, else the dash from N = √(2 E) cos θ sharing E: only one branch is
    // taken, so the two never meet.
    template <class Draws>
    double from_draws(double, Draws& d, std::uint32_t j) const
    {
        const double u = d.uniform(j);
        const double e = d.exponential(j + 1);
        if (u < hop_weight) return hop_mean * e + hop_shift;
        double c, s;
        d.circle(j + 2, c, s);
        return std::max(speed_floor, std::fabs(dash_mean + dash_sd * (std::sqrt(2.0 * e) * c)));
    }
    double density(double v, double) const
    {
        return hop_weight * hop_rate * std::exp(-hop_rate * v) + dash_weight * math::normal_pdf(v, dash_mean, dash_sd);
    }
    double log_density(double v, double) const
    {
        const double hop =
            v < hop_shift ? math::minus_inf : std::log(hop_weight * hop_rate) - hop_rate * (v - hop_shift);
        const double dash = v < speed_floor
                                ? math::minus_inf
                                : std::log(1.0 - hop_weight) + math::log_folded_normal(v, dash_mean, dash_sd);
        return math::log_sum_exp(hop, dash);
    }
    double log_floor_atom() const
    {
        static const double atom = std::log(1.0 - hop_weight) + math::log_floor_mass(dash_mean, dash_sd);
        return atom;
    }
    double first_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::identity); }
    // The hop E + c with E exponential of mean m: E (E + c)² = 2 m² + 2 c m + c².
    double second_moment(double) const
    {
        const double m = hop_mean, c = hop_shift;
        return hop_weight * (2.0 * m * m + 2.0 * c * m + c * c) +
               dash_weight * math::floored_absolute_normal(dash_mean, dash_sd);
    }
    double fourth_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::fourth_power); }
};

// CRAWLING_FLY: normal(0.5, 0.2) drawn again until it is at most 0.6, then max(0.01, x). σ plays no
// part.
struct CrawlingFly {
    static constexpr double mean = 0.5, sd = 0.2;
    static constexpr double cut = 0.6;                  // the highest speed kept
    static constexpr std::uint32_t draws_per_step = 4;  // two candidate pairs
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng& rng) const
    {
        double x;
        do x = mean + sd * standard_normal(rng);
        while (!(x <= cut));
        return math::floored(x);
    }
    // Candidates pair by pair from draw j on, the first of a pair before the second.
    template <class Draws>
    double from_draws(double, Draws& d, std::uint32_t j) const
    {
        for (;; j += 2) {
            for (double n : d.normal_pair(j)) {
                const double x = mean + sd * n;
                if (x <= cut) return std::max(speed_floor, x);
            }
        }
    }
    double density(double v, double) const
    {
        static const double kept = math::normal_cdf((cut - mean) / sd);
        return v > cut ? 0.0 : math::normal_pdf(v, mean, sd) / kept;
    }
    static double log_kept()
    {
        static const double value = math::log_Phi((cut - mean) / sd);
        return value;
    }
    double log_density(double v, double) const
    {
        if (v < speed_floor || v > cut) return math::minus_inf;
        return math::log_phi((v - mean) / sd) - std::log(sd) - log_kept();
    }
    double log_floor_atom() const
    {
        static const double atom = math::log_Phi((speed_floor - mean) / sd) - log_kept();
        return atom;
    }
    double first_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::identity); }
    double second_moment(double) const
    {
        const math::Partial kept = math::normal_partial(mean, sd, -math::inf, cut);
        const math::Partial above_floor = math::normal_partial(mean, sd, speed_floor, cut);
        const math::Partial below_floor = math::normal_partial(mean, sd, -math::inf, speed_floor);
        return (above_floor.x2 + speed_floor * speed_floor * below_floor.p) / kept.p;
    }
    double fourth_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::fourth_power); }
};

// MOUSE: with 0.85 a slow step max(0.01, |normal(0.2, 0.2)|), else a fast one
// max(0.01, |normal(1.2, 0.4)|). σ plays no part.
struct Mouse {
    static constexpr double slow_weight = 0.85, slow_mean = 0.2, slow_sd = 0.2;
    static constexpr double fast_weight = 0.15, fast_mean = 1.2, fast_sd = 0.4;
    static_assert(slow_weight + fast_weight == 1.0);
    static constexpr std::uint32_t draws_per_step = 3;
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng& rng) const
    {
        if (uniform01(rng) < slow_weight) return math::floored(std::fabs(slow_mean + slow_sd * standard_normal(rng)));
        return math::floored(std::fabs(fast_mean + fast_sd * standard_normal(rng)));
    }
    template <class Draws>
    double from_draws(double, Draws& d, std::uint32_t j) const
    {
        const double u = d.uniform(j);
        const double n = d.normal_pair(j + 1)[0];
        const double x = u < slow_weight ? slow_mean + slow_sd * n : fast_mean + fast_sd * n;
        return std::max(speed_floor, std::fabs(x));
    }
    double density(double v, double) const
    {
        return slow_weight * math::normal_pdf(v, slow_mean, slow_sd) +
               fast_weight * math::normal_pdf(v, fast_mean, fast_sd);
    }
    double log_density(double v, double) const
    {
        if (v < speed_floor) return math::minus_inf;
        return math::log_sum_exp(std::log(slow_weight) + math::log_folded_normal(v, slow_mean, slow_sd),
                                 std::log(1.0 - slow_weight) + math::log_folded_normal(v, fast_mean, fast_sd));
    }
    double log_floor_atom() const
    {
        static const double atom =
            math::log_sum_exp(std::log(slow_weight) + math::log_floor_mass(slow_mean, slow_sd),
                              std::log(1.0 - slow_weight) + math::log_floor_mass(fast_mean, fast_sd));
        return atom;
    }
    double first_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::identity); }
    double second_moment(double) const
    {
        return slow_weight * math::floored_absolute_normal(slow_mean, slow_sd) +
               fast_weight * math::floored_absolute_normal(fast_mean, fast_sd);
    }
    double fourth_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::fourth_power); }
};

// CUSTOM: the drawn distribution's sampler, exponential with mean 1 while nothing is drawn. No
// fixed law: its likelihood is -inf everywhere.
struct Drawn {
    const CustomDistribution& custom;
    static constexpr std::uint32_t draws_per_step = 1;
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng& rng) const { return custom.sample(rng); }
    template <class Draws>
    double from_draws(double, Draws& d, std::uint32_t j) const
    {
        return custom.empty() ? d.exponential(j) : custom.sample_from_uniform(d.uniform(j));
    }
    double density(double v, double) const { return custom.pdf(v); }
    double log_density(double, double) const { return math::minus_inf; }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::identity); }
    // The sampler's law (linear in the cumulative area within each segment, nothing below the first
    // point, floored at 0.01), or 2 while nothing is drawn.
    double second_moment(double sigma) const;
    double fourth_moment(double sigma) const { return math::sampled_mean(*this, sigma, math::fourth_power); }
};

// The guessing modes: no law of their own (their walk takes the hidden mode's), a constant speed 1.
struct NoLaw {
    static constexpr std::uint32_t draws_per_step = 0;
    static constexpr bool gaussian_steps = false;
    double sample(double, Rng&) const { return 1.0; }
    template <class Draws>
    double from_draws(double, Draws&, std::uint32_t) const
    {
        return 1.0;
    }
    double density(double, double) const { return 0.0; }
    double log_density(double, double) const { return math::minus_inf; }
    double log_floor_atom() const { return math::minus_inf; }
    double first_moment(double) const { return 1.0; }
    double second_moment(double) const { return 1.0; }
    double fourth_moment(double) const { return 1.0; }
};

// An empty drawn distribution, for callers that have none to pass.
const CustomDistribution& nothing_drawn();

// f(law) for the law of `mode`; `custom` serves CUSTOM. The one switch over the modes' laws.
template <class F>
decltype(auto) with_law(MovementMode mode, const CustomDistribution& custom, F&& f)
{
    switch (mode) {
    case MovementMode::CHEETAH: return f(Cheetah{});
    case MovementMode::FLY: return f(Fly{});
    case MovementMode::CRAWLING_FLY: return f(CrawlingFly{});
    case MovementMode::MOUSE: return f(Mouse{});
    case MovementMode::BROWNIAN_1D: return f(Brownian1D{});
    case MovementMode::BROWNIAN_2D: return f(Brownian2D{});
    case MovementMode::BROWNIAN_3D: return f(Brownian3D{});
    case MovementMode::BROWNIAN_8D: return f(Brownian8D{});
    case MovementMode::BROWNIAN_1DD: return f(Brownian1DD{});
    case MovementMode::BROWNIAN_2DD: return f(Brownian2DD{});
    case MovementMode::CUSTOM: return f(Drawn{custom});
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD: return f(NoLaw{});
    }
    return f(NoLaw{});  // a value outside the enumeration
}

template <class F>
decltype(auto) with_law(MovementMode mode, F&& f)
{
    return with_law(mode, nothing_drawn(), std::forward<F>(f));
}

}  // namespace speed_laws
