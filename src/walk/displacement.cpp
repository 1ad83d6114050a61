/*
 * Draws one step of the given length in a random direction, by a separate method for each
 * supported dimension; any other dimension yields the zero vector.
 */
#include "walk/displacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void generate_displacement(int dimension, double length, Rng& rng, std::span<double> out)
{
    std::fill(out.begin(), out.end(), 0.0);
    switch (dimension) {
    case 1:
        out[0] = length * (uniform01(rng) < 0.5 ? 1.0 : -1.0);
        break;
    case 2: {
        const double alpha = uniform01(rng) * 2.0 * std::numbers::pi;
        out[0] = length * std::cos(alpha);
        out[1] = length * std::sin(alpha);
        break;
    }
    case 3: {
        const double theta = uniform01(rng) * 2.0 * std::numbers::pi;
        // Makes cos(phi) uniform on [-1, 1], which spreads directions evenly over the sphere; a
        // uniform phi would crowd the poles.
        const double phi = std::acos(2.0 * uniform01(rng) - 1.0);
        out[0] = length * std::sin(phi) * std::cos(theta);
        out[1] = length * std::sin(phi) * std::sin(theta);
        out[2] = length * std::cos(phi);
        break;
    }
    case 8: {
        double norm2 = 0.0;
        // Independent normals have no preferred direction, so scaling them to length is isotropic;
        // the loop fills all of out, which must therefore hold exactly 8 values.
        for (double& g : out) {
            g = standard_normal(rng);
            norm2 += g * g;
        }
        const double norm = std::sqrt(norm2);
        if (norm > 0.0)
            for (double& g : out) g = g / norm * length;
        else
            std::fill(out.begin(), out.end(), 0.0);
        break;
    }
    default:
        break;
    }
}
