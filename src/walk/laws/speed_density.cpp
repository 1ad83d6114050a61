#include "walk/laws/speed_density.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double inv_sqrt_2pi = 0.5 * std::numbers::inv_sqrtpi * std::numbers::sqrt2;
constexpr double sqrt_2_over_pi = std::numbers::sqrt2 * std::numbers::inv_sqrtpi;

double phi(double z) { return inv_sqrt_2pi * std::exp(-0.5 * z * z); }
double Phi(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

// Normal density with the given mean and standard deviation.
double normal_pdf(double v, double mean, double sd) { return phi((v - mean) / sd) / sd; }

// Probability mass kept by the truncations, computed once.
const double cheetah_kept = 1.0 - Phi((1.0 - 2.0) / 0.3);
const double crawling_fly_kept = Phi((0.6 - 0.5) / 0.2);
// 2^(1 - D/2) / Gamma(D/2) for D = 8, that is 1/48.
const double chi8_coefficient = std::pow(2.0, 1.0 - 8.0 / 2.0) / std::tgamma(8.0 / 2.0);

double closed_form(MovementMode mode, double v, double sigma, const CustomDistribution& custom)
{
    const double s2 = sigma * sigma;
    switch (mode) {
    case MovementMode::BROWNIAN_1D:
        return std::exp(-v / sigma) / sigma;
    case MovementMode::BROWNIAN_1DD:
        return sqrt_2_over_pi / sigma * std::exp(-v * v / (2.0 * s2));
    case MovementMode::BROWNIAN_2D:
        return v / s2 * std::exp(-v / sigma);
    case MovementMode::BROWNIAN_2DD:
        return v / s2 * std::exp(-v * v / (2.0 * s2));
    case MovementMode::BROWNIAN_3D:
        return sqrt_2_over_pi * v * v / (s2 * sigma) * std::exp(-v * v / (2.0 * s2));
    case MovementMode::BROWNIAN_8D:
        return chi8_coefficient / std::pow(sigma, 8) * std::pow(v, 7) * std::exp(-v * v / (2.0 * s2));
    case MovementMode::CHEETAH:
        return v < 1.0 ? 0.0 : normal_pdf(v, 2.0, 0.3) / cheetah_kept;
    case MovementMode::FLY:
        return 0.95 * 20.0 * std::exp(-20.0 * v) + 0.05 * normal_pdf(v, 2.0, 0.05);
    case MovementMode::CRAWLING_FLY:
        return v > 0.6 ? 0.0 : normal_pdf(v, 0.5, 0.2) / crawling_fly_kept;
    case MovementMode::MOUSE:
        return 0.85 * normal_pdf(v, 0.2, 0.2) + 0.15 * normal_pdf(v, 1.2, 0.4);
    case MovementMode::CUSTOM:
        return custom.pdf(v);
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        break;
    }
    return 0.0;
}

}  // namespace

double theoretical_pdf(MovementMode mode, double v, double sigma, const CustomDistribution& custom)
{
    if (!(v >= 0.0)) return 0.0;
    // Far in the tail a power of v overflows where the exponential has already underflowed to 0:
    // the product inf x 0 stands for a density of 0 there.
    const double density = closed_form(mode, v, sigma, custom);
    return std::isnan(density) ? 0.0 : density;
}
