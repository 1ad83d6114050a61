#include "walk/laws/speed_likelihood.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double minus_inf = -std::numeric_limits<double>::infinity();
const double log_sqrt_2pi = 0.5 * std::log(2.0 * std::numbers::pi);

double log_phi(double z) { return -0.5 * z * z - log_sqrt_2pi; }

// log Φ(z), accurate in both tails: erfc is exact enough down to z = -30 (its result is still a
// normal double there); below, the asymptotic series of Mills' ratio (relative error < 1e-11).
double log_Phi(double z)
{
    if (z < -30.0) {
        const double r = 1.0 / (z * z);
        return log_phi(z) - std::log(-z) + std::log1p(r * (-1.0 + r * (3.0 + r * (-15.0 + r * 105.0))));
    }
    if (z < 0.0) return std::log(0.5 * std::erfc(-z / std::numbers::sqrt2));
    return std::log1p(-0.5 * std::erfc(z / std::numbers::sqrt2));
}

// log(Φ(b) − Φ(a)) for a < b, taken in the lower tail, where the difference does not cancel.
double log_Phi_difference(double a, double b)
{
    if (a > 0.0) return log_Phi_difference(-b, -a);
    const double lb = log_Phi(b);
    return lb + std::log1p(-std::exp(log_Phi(a) - lb));
}

double log_sum_exp(double a, double b)
{
    if (a == minus_inf) return b;
    if (b == minus_inf) return a;
    const double m = std::max(a, b);
    return m + std::log1p(std::exp(-std::fabs(a - b)));
}

// Density of |X| at v > 0 for X ~ normal(mean, sd), in log space.
double log_folded_normal(double v, double mean, double sd)
{
    return log_sum_exp(log_phi((v - mean) / sd), log_phi((v + mean) / sd)) - std::log(sd);
}

// log P(|X| < speed_floor) for X ~ normal(mean, sd): the mass max(speed_floor, |X|) moves onto
// the floor.
double log_floor_mass(double mean, double sd)
{
    return log_Phi_difference((-speed_floor - mean) / sd, (speed_floor - mean) / sd);
}

// The samplers' constants, with the logs of their normalisers and atoms worked out once.
struct Laws {
    // CHEETAH: normal(2.0, 0.3), redrawn until >= 1.0.
    double cheetah_mean = 2.0, cheetah_sd = 0.3, cheetah_cut = 1.0;
    double log_cheetah_kept = log_Phi((cheetah_mean - cheetah_cut) / cheetah_sd);

    // FLY: with 0.95 exponential(mean 0.05) + 0.001, else max(0.01, |normal(2, 0.05)|).
    double fly_weight = 0.95, fly_rate = 20.0, fly_shift = 0.001;
    double fly_peak_mean = 2.0, fly_peak_sd = 0.05;
    double log_fly_atom = std::log(1.0 - fly_weight) + log_floor_mass(fly_peak_mean, fly_peak_sd);

    // CRAWLING_FLY: normal(0.5, 0.2), redrawn until <= 0.6, then max(0.01, x).
    double crawling_mean = 0.5, crawling_sd = 0.2, crawling_cut = 0.6;
    double log_crawling_kept = log_Phi((crawling_cut - crawling_mean) / crawling_sd);
    double log_crawling_atom = log_Phi((speed_floor - crawling_mean) / crawling_sd) - log_crawling_kept;

    // MOUSE: with 0.85 max(0.01, |normal(0.2, 0.2)|), else max(0.01, |normal(1.2, 0.4)|).
    double mouse_weight = 0.85;
    double mouse_slow_mean = 0.2, mouse_slow_sd = 0.2, mouse_fast_mean = 1.2, mouse_fast_sd = 0.4;
    double log_mouse_atom =
        log_sum_exp(std::log(mouse_weight) + log_floor_mass(mouse_slow_mean, mouse_slow_sd),
                    std::log(1.0 - mouse_weight) + log_floor_mass(mouse_fast_mean, mouse_fast_sd));

    // BROWNIAN_1DD, BROWNIAN_3D: sqrt(2/pi); BROWNIAN_8D: 1 / (2^3 Γ(4)) = 1/48.
    double log_sqrt_2_over_pi = 0.5 * std::log(2.0 / std::numbers::pi);
    double log_chi8_coefficient = -std::log(48.0);
};

const Laws laws;

// The continuous part of each law at v, for v >= 0 other than speed_floor.
double log_density(MovementMode mode, double v, double sigma)
{
    const Laws& l = laws;
    const double log_sigma = std::log(sigma);
    const double half_square = 0.5 * (v / sigma) * (v / sigma);
    switch (mode) {
    case MovementMode::BROWNIAN_1D:  // |Laplace(0, sigma)|: exponential with mean sigma
        return -v / sigma - log_sigma;
    case MovementMode::BROWNIAN_1DD:  // |normal(0, sigma)|: half-normal
        return l.log_sqrt_2_over_pi - log_sigma - half_square;
    case MovementMode::BROWNIAN_2D:  // gamma(2, sigma)
        return std::log(v) - 2.0 * log_sigma - v / sigma;
    case MovementMode::BROWNIAN_2DD:  // Rayleigh
        return std::log(v) - 2.0 * log_sigma - half_square;
    case MovementMode::BROWNIAN_3D:  // Maxwell
        return l.log_sqrt_2_over_pi + 2.0 * std::log(v) - 3.0 * log_sigma - half_square;
    case MovementMode::BROWNIAN_8D:  // chi with 8 degrees of freedom
        return l.log_chi8_coefficient + 7.0 * std::log(v) - 8.0 * log_sigma - half_square;
    case MovementMode::CHEETAH:
        if (v < l.cheetah_cut) return minus_inf;
        return log_phi((v - l.cheetah_mean) / l.cheetah_sd) - std::log(l.cheetah_sd) - l.log_cheetah_kept;
    case MovementMode::FLY: {
        const double exponential_part =
            v < l.fly_shift ? minus_inf : std::log(l.fly_weight * l.fly_rate) - l.fly_rate * (v - l.fly_shift);
        const double peak_part = v < speed_floor ? minus_inf
                                                 : std::log(1.0 - l.fly_weight) +
                                                       log_folded_normal(v, l.fly_peak_mean, l.fly_peak_sd);
        return log_sum_exp(exponential_part, peak_part);
    }
    case MovementMode::CRAWLING_FLY:
        if (v < speed_floor || v > l.crawling_cut) return minus_inf;
        return log_phi((v - l.crawling_mean) / l.crawling_sd) - std::log(l.crawling_sd) - l.log_crawling_kept;
    case MovementMode::MOUSE:
        if (v < speed_floor) return minus_inf;
        return log_sum_exp(std::log(l.mouse_weight) + log_folded_normal(v, l.mouse_slow_mean, l.mouse_slow_sd),
                           std::log(1.0 - l.mouse_weight) +
                               log_folded_normal(v, l.mouse_fast_mean, l.mouse_fast_sd));
    case MovementMode::CUSTOM:
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        break;
    }
    return minus_inf;
}

// The atom at speed_floor: its log probability, -inf for the laws without one.
double log_floor_atom(MovementMode mode)
{
    switch (mode) {
    case MovementMode::FLY: return laws.log_fly_atom;
    case MovementMode::CRAWLING_FLY: return laws.log_crawling_atom;
    case MovementMode::MOUSE: return laws.log_mouse_atom;
    default: return minus_inf;
    }
}

}  // namespace

double speed_log_likelihood(MovementMode mode, double v, double sigma)
{
    if (v == speed_floor) return log_floor_atom(mode);
    if (!(v >= 0.0) || v == std::numeric_limits<double>::infinity()) return minus_inf;
    // At v = 0 the densities with a factor v (gamma, Rayleigh, chi) give log 0 = -inf, as they should.
    const double result = log_density(mode, v, sigma);
    return std::isnan(result) ? minus_inf : result;
}
