// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/speed_laws.h"

#include <vector>

namespace speed_laws {

namespace math {

const double log_sqrt_2_over_pi = 0.5 * std::log(2.0 / std::numbers::pi);

// --- the densities' normal law -------------------------------------------------------------------

namespace {
constexpr double inv_sqrt_2pi = 0.5 * std::numbers::inv_sqrtpi * std::numbers::sqrt2;
double phi(double z) { return inv_sqrt_2pi * std::exp(-0.5 * z * z); }
}  // namespace

double normal_pdf(double v, double mean, double sd) { return phi((v - mean) / sd) / sd; }
double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

// --- the likelihood's, in log space --------------------------------------------------------------

namespace {
const double log_sqrt_2pi = 0.5 * std::log(2.0 * std::numbers::pi);

// log(Φ(b) − Φ(a)) for a < b, taken in the lower tail, where the difference does not cancel.
double log_Phi_difference(double a, double b)
{
    if (a > 0.0) return log_Phi_difference(-b, -a);
    const double lb = log_Phi(b);
    return lb + std::log1p(-std::exp(log_Phi(a) - lb));
}
}  // namespace

double log_phi(double z) { return -0.5 * z * z - log_sqrt_2pi; }

// erfc is exact enough down to z = -30 (its result is still a normal double there); below, the
// asymptotic series of Mills' ratio (relative error < 1e-11).
double log_Phi(double z)
{
    if (z < -30.0) {
        const double r = 1.0 / (z * z);
        return log_phi(z) - std::log(-z) + std::log1p(r * (-1.0 + r * (3.0 + r * (-15.0 + r * 105.0))));
    }
    if (z < 0.0) return std::log(0.5 * std::erfc(-z / std::numbers::sqrt2));
    return std::log1p(-0.5 * std::erfc(z / std::numbers::sqrt2));
}

double log_sum_exp(double a, double b)
{
    if (a == minus_inf) return b;
    if (b == minus_inf) return a;
    const double m = std::max(a, b);
    return m + std::log1p(std::exp(-std::fabs(a - b)));
}

double log_folded_normal(double v, double mean, double sd)
{
    return log_sum_exp(log_phi((v - mean) / sd), log_phi((v + mean) / sd)) - std::log(sd);
}

double log_floor_mass(double mean, double sd)
{
    return log_Phi_difference((-speed_floor - mean) / sd, (speed_floor - mean) / sd);
}

// --- the moments' partial moments ----------------------------------------------------------------

namespace {
double moment_phi(double z) { return std::isinf(z) ? 0.0 : std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi); }
double moment_Phi(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }
// z φ(z), 0 at ±∞.
double z_phi(double z) { return std::isinf(z) ? 0.0 : z * moment_phi(z); }
}  // namespace

// With Z = (X - mu) / s, α = (a - mu) / s and β = (b - mu) / s:
//   E[1]  = Φ(β) - Φ(α)
//   E[Z]  = φ(α) - φ(β)                      (since φ'(z) = -z φ(z))
//   E[Z²] = Φ(β) - Φ(α) + α φ(α) - β φ(β)    (integrating z · z φ(z) by parts)
// and X² = mu² + 2 mu s Z + s² Z².
Partial normal_partial(double mu, double s, double a, double b)
{
    const double alpha = (a - mu) / s, beta = (b - mu) / s;
    // The difference of upper tails is more accurate when both bounds lie above the mean.
    const double p = alpha > 0.0 ? moment_Phi(-alpha) - moment_Phi(-beta) : moment_Phi(beta) - moment_Phi(alpha);
    const double ez = moment_phi(alpha) - moment_phi(beta);
    const double ez2 = p + z_phi(alpha) - z_phi(beta);
    return {p, mu * mu * p + 2.0 * mu * s * ez + s * s * ez2};
}

// X² outside (-f, f), f² inside.
double floored_absolute_normal(double mu, double s)
{
    const double f = speed_floor;
    return normal_partial(mu, s, -inf, -f).x2 + normal_partial(mu, s, f, inf).x2 +
           f * f * normal_partial(mu, s, -f, f).p;
}

}  // namespace math

namespace {

// E[max(f, X)²] for X uniform on [a, b], a <= b: f² on the part below f, the mean of X² above it.
double floored_uniform(double a, double b)
{
    const double f = speed_floor;
    if (b <= f) return f * f;
    if (a >= f) return b > a ? (a * a + a * b + b * b) / 3.0 : a * a;
    return ((f - a) * f * f + (b * b * b - f * f * f) / 3.0) / (b - a);
}

}  // namespace

// The drawn distribution's sampler takes segment k when C_k < r <= C_(k+1) and then moves linearly
// from s_k to s_(k+1) as r goes from C_k to C_(k+1): given the segment the speed is uniform on it,
// and the segment has probability C_(k+1) - C_k (the last one also takes r above C_(n-1) when
// rounding leaves it below 1). With all heights 0 every C_i is 0: every r > 0 lands in the last
// segment with t = 0, so the speed is s_(n-2).
double Drawn::second_moment(double) const
{
    const auto& points = custom.points();
    const std::size_t n = points.size();
    if (n == 0) return 2.0;  // exponential with mean 1: E v² = 2
    if (n == 1) return std::pow(std::max(points[0].speed, speed_floor), 2);
    const double area = custom.area();
    auto height = [&](std::size_t i) { return area > 0.0 ? points[i].height / area : points[i].height; };
    std::vector<double> cumulative(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        cumulative[i] = cumulative[i - 1] + (points[i].speed - points[i - 1].speed) * (height(i) + height(i - 1)) / 2.0;
    if (!(cumulative[n - 1] > 0.0)) return std::pow(std::max(points[n - 2].speed, speed_floor), 2);
    double sum = 0.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double upper = k + 2 == n ? std::max(1.0, cumulative[k + 1]) : cumulative[k + 1];
        const double p = std::clamp(upper, 0.0, 1.0) - std::clamp(cumulative[k], 0.0, 1.0);
        if (p > 0.0) sum += p * floored_uniform(points[k].speed, points[k + 1].speed);
    }
    return sum;
}

const CustomDistribution& nothing_drawn()
{
    static const CustomDistribution none;
    return none;
}

}  // namespace speed_laws
