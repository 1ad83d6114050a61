#include "walk/laws/speed_moments.h"

#include "walk/laws/random_source.h"
#include "walk/laws/speed_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double floor_speed = 0.01;  // the samplers' max(0.01, ·)

double phi(double z) { return std::isinf(z) ? 0.0 : std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi); }
double big_phi(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }
// z φ(z), 0 at ±∞.
double z_phi(double z) { return std::isinf(z) ? 0.0 : z * phi(z); }

// Partial moments of X ~ normal(mu, s) over a < X < b (a, b may be infinite). With Z = (X - mu) / s,
// α = (a - mu) / s and β = (b - mu) / s:
//   E[1]  = Φ(β) - Φ(α)
//   E[Z]  = φ(α) - φ(β)                      (since φ'(z) = -z φ(z))
//   E[Z²] = Φ(β) - Φ(α) + α φ(α) - β φ(β)    (integrating z · z φ(z) by parts)
// and X² = mu² + 2 mu s Z + s² Z².
struct Partial {
    double p;   // probability
    double x2;  // E[X²; a < X < b]
};

Partial normal_partial(double mu, double s, double a, double b)
{
    const double alpha = (a - mu) / s, beta = (b - mu) / s;
    // The difference of upper tails is more accurate when both bounds lie above the mean.
    const double p = alpha > 0.0 ? big_phi(-alpha) - big_phi(-beta) : big_phi(beta) - big_phi(alpha);
    const double ez = phi(alpha) - phi(beta);
    const double ez2 = p + z_phi(alpha) - z_phi(beta);
    return {p, mu * mu * p + 2.0 * mu * s * ez + s * s * ez2};
}

// E[max(f, |X|)²] for X ~ normal(mu, s): X² outside (-f, f), f² inside.
double floored_absolute_normal(double mu, double s)
{
    const double f = floor_speed;
    return normal_partial(mu, s, -inf, -f).x2 + normal_partial(mu, s, f, inf).x2
           + f * f * normal_partial(mu, s, -f, f).p;
}

// E[max(f, X)²] for X uniform on [a, b], a <= b: f² on the part below f, the mean of X² above it.
double floored_uniform(double a, double b)
{
    const double f = floor_speed;
    if (b <= f) return f * f;
    if (a >= f) return b > a ? (a * a + a * b + b * b) / 3.0 : a * a;
    return ((f - a) * f * f + (b * b * b - f * f * f) / 3.0) / (b - a);
}

// The drawn distribution's sampler takes segment k when C_k < r <= C_(k+1) and then moves linearly
// from s_k to s_(k+1) as r goes from C_k to C_(k+1): given the segment the speed is uniform on it,
// and the segment has probability C_(k+1) - C_k (the last one also takes r above C_(n-1) when
// rounding leaves it below 1). With all heights 0 every C_i is 0: every r > 0 lands in the last
// segment with t = 0, so the speed is s_(n-2).
double custom_second_moment(const CustomDistribution& custom)
{
    const auto& points = custom.points();
    const std::size_t n = points.size();
    if (n == 0) return 2.0;  // exponential with mean 1: E v² = 2
    if (n == 1) return std::pow(std::max(points[0].speed, floor_speed), 2);
    const double area = custom.area();
    auto height = [&](std::size_t i) { return area > 0.0 ? points[i].height / area : points[i].height; };
    std::vector<double> cumulative(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        cumulative[i] = cumulative[i - 1] + (points[i].speed - points[i - 1].speed) * (height(i) + height(i - 1)) / 2.0;
    if (!(cumulative[n - 1] > 0.0)) return std::pow(std::max(points[n - 2].speed, floor_speed), 2);
    double sum = 0.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double upper = k + 2 == n ? std::max(1.0, cumulative[k + 1]) : cumulative[k + 1];
        const double p = std::clamp(upper, 0.0, 1.0) - std::clamp(cumulative[k], 0.0, 1.0);
        if (p > 0.0) sum += p * floored_uniform(points[k].speed, points[k + 1].speed);
    }
    return sum;
}

// The mean of f(v) over 2^18 draws of the mode's own sampler from a fixed seed: for the laws whose
// truncations and floors make closed forms long.
template <typename F>
double sampled_mean(MovementMode effective, double sigma, const CustomDistribution& custom, F f)
{
    Rng rng(0x5eed4f0u);
    constexpr int draws = 1 << 18;
    double sum = 0.0;
    for (int i = 0; i < draws; ++i) sum += f(generate_velocity(effective, sigma, custom, rng));
    return sum / draws;
}

}  // namespace

double speed_second_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    const double s2 = sigma * sigma;
    switch (effective) {
    case MovementMode::BROWNIAN_1D:
        return 2.0 * s2;  // |Laplace(0, σ)| is exponential with mean σ: E v² = 2 σ²
    case MovementMode::BROWNIAN_1DD:
        return s2;  // |normal(0, σ)|² = normal(0, σ)²
    case MovementMode::BROWNIAN_2D:
        return 6.0 * s2;  // gamma(k, θ): E v² = k (k + 1) θ²
    case MovementMode::BROWNIAN_2DD:
        return 2.0 * s2;  // Rayleigh: v² = 2 σ² E with E exponential of mean 1
    case MovementMode::BROWNIAN_3D:
        return 3.0 * s2;  // sum of 3 squared normal(0, σ)
    case MovementMode::BROWNIAN_8D:
        return 8.0 * s2;  // sum of 8 squared normal(0, σ)
    case MovementMode::CHEETAH: {
        // normal(2, 0.3) conditioned on X >= 1.
        const Partial kept = normal_partial(2.0, 0.3, 1.0, inf);
        return kept.x2 / kept.p;
    }
    case MovementMode::FLY: {
        // 95 %: E + c with E exponential of mean m: E (E + c)² = 2 m² + 2 c m + c².
        // 5 %: max(0.01, |normal(2, 0.05)|).
        const double m = 0.05, c = 0.001;
        return 0.95 * (2.0 * m * m + 2.0 * c * m + c * c) + 0.05 * floored_absolute_normal(2.0, 0.05);
    }
    case MovementMode::CRAWLING_FLY: {
        // normal(0.5, 0.2) conditioned on X <= 0.6, then floored at 0.01.
        const Partial kept = normal_partial(0.5, 0.2, -inf, 0.6);
        const Partial above_floor = normal_partial(0.5, 0.2, floor_speed, 0.6);
        const Partial below_floor = normal_partial(0.5, 0.2, -inf, floor_speed);
        return (above_floor.x2 + floor_speed * floor_speed * below_floor.p) / kept.p;
    }
    case MovementMode::MOUSE:
        return 0.85 * floored_absolute_normal(0.2, 0.2) + 0.15 * floored_absolute_normal(1.2, 0.4);
    case MovementMode::CUSTOM:
        return custom_second_moment(custom);
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        break;
    }
    return 1.0;
}

double speed_first_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    const double pi = std::numbers::pi;
    switch (effective) {
    case MovementMode::BROWNIAN_1D:
        return sigma;  // exponential with mean σ
    case MovementMode::BROWNIAN_1DD:
        return sigma * std::sqrt(2.0 / pi);  // E |N| = √(2/π)
    case MovementMode::BROWNIAN_2D:
        return 2.0 * sigma;  // gamma(2, σ): k θ
    case MovementMode::BROWNIAN_2DD:
        return sigma * std::sqrt(pi / 2.0);  // E √(2 E) = √2 Γ(3/2) = √(π/2)
    case MovementMode::BROWNIAN_3D:
        return sigma * 2.0 * std::sqrt(2.0 / pi);  // chi with k = 3: √2 Γ(2) / Γ(3/2)
    case MovementMode::BROWNIAN_8D:
        return sigma * 35.0 * std::sqrt(2.0 * pi) / 32.0;  // chi with k = 8: √2 Γ(9/2) / Γ(4)
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        return 1.0;
    default:
        break;
    }
    return sampled_mean(effective, sigma, custom, [](double v) { return v; });
}

double speed_fourth_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    const double s4 = sigma * sigma * sigma * sigma;
    switch (effective) {
    case MovementMode::BROWNIAN_1D:
        return 24.0 * s4;  // exponential with mean σ: E v⁴ = 4! σ⁴
    case MovementMode::BROWNIAN_1DD:
        return 3.0 * s4;  // normal(0, σ): E X⁴ = 3 σ⁴
    case MovementMode::BROWNIAN_2D:
        return 120.0 * s4;  // gamma(2, σ): E v⁴ = 2·3·4·5 σ⁴
    case MovementMode::BROWNIAN_2DD:
        return 8.0 * s4;  // v² = 2 σ² E, E exponential of mean 1: 4 σ⁴ E E² = 8 σ⁴
    case MovementMode::BROWNIAN_3D:
        return 15.0 * s4;  // v²/σ² chi-square with k = 3: E = k (k + 2)
    case MovementMode::BROWNIAN_8D:
        return 80.0 * s4;  // chi-square with k = 8: k (k + 2)
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        return 1.0;
    default:
        break;
    }
    return sampled_mean(effective, sigma, custom, [](double v) {
        const double v2 = std::pow(v, 2);
        return v2 * v2;
    });
}
