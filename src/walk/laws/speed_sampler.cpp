#include "walk/laws/speed_sampler.h"

#include <algorithm>
#include <cmath>

MovementMode effective_mode(MovementMode mode, bool guessing_mode,
                            std::optional<MovementMode> current_secret_mode)
{
    return guessing_mode && current_secret_mode ? *current_secret_mode : mode;
}

namespace {

double normal(Rng& rng, double mean, double sd) { return mean + sd * standard_normal(rng); }

double floored(double x) { return std::max(0.01, x); }

// Uniform on (0, 1]: its logarithm is finite.
double open_above(Rng& rng) { return 1.0 - uniform01(rng); }

// -ln(x) for x in (0, 1], written so that x = 1 gives +0 rather than -0.
double minus_log(double x) { return 0.0 - std::log(x); }

// Length of a vector of `n` independent normal(0, sigma) components.
double chi(Rng& rng, int n, double sigma)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double g = sigma * standard_normal(rng);
        sum += g * g;
    }
    return std::sqrt(sum);
}

}  // namespace

double generate_velocity(MovementMode effective, double sigma, const CustomDistribution& custom,
                         Rng& rng)
{
    switch (effective) {
    case MovementMode::BROWNIAN_1D:
        return std::fabs(laplace(rng, sigma));
    case MovementMode::BROWNIAN_1DD:
        return std::fabs(normal(rng, 0.0, sigma));
    case MovementMode::BROWNIAN_2D:
        // gamma(2, sigma) as the sum of two independent exponentials with mean sigma.
        return sigma * minus_log(open_above(rng) * open_above(rng));
    case MovementMode::BROWNIAN_2DD:
        return std::sqrt(2.0 * sigma * sigma * minus_log(1.0 - uniform01(rng)));
    case MovementMode::BROWNIAN_3D:
        return chi(rng, 3, sigma);
    case MovementMode::BROWNIAN_8D: {
        // The squared length of 8 normal(0, 1) components is chi-square with 8 degrees of
        // freedom, that is twice the sum of four exponentials with mean 1: same law, a fifth of
        // the cost.
        const double product = open_above(rng) * open_above(rng) * open_above(rng) * open_above(rng);
        return sigma * std::sqrt(2.0 * minus_log(product));
    }
    case MovementMode::CHEETAH: {
        double x;
        do x = normal(rng, 2.0, 0.3);
        while (!(x >= 1.0));
        return x;
    }
    case MovementMode::FLY:
        if (uniform01(rng) < 0.95) return exponential(rng, 0.05) + 0.001;
        return floored(std::fabs(normal(rng, 2.0, 0.05)));
    case MovementMode::CRAWLING_FLY: {
        double x;
        do x = normal(rng, 0.5, 0.2);
        while (!(x <= 0.6));
        return floored(x);
    }
    case MovementMode::MOUSE:
        if (uniform01(rng) < 0.85) return floored(std::fabs(normal(rng, 0.2, 0.2)));
        return floored(std::fabs(normal(rng, 1.2, 0.4)));
    case MovementMode::CUSTOM:
        return custom.sample(rng);
    case MovementMode::GUESSING_EASY:
    case MovementMode::GUESSING_HARD:
        break;
    }
    return 1.0;
}
