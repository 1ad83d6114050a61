// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/speed_likelihood.h"

#include "walk/laws/speed_laws.h"

#include <cmath>
#include <limits>

double speed_log_likelihood(MovementMode mode, double v, double sigma)
{
    return speed_laws::with_law(mode, [&](const auto& law) {
        if (v == speed_floor) return law.log_floor_atom();
        if (!(v >= 0.0) || v == std::numeric_limits<double>::infinity()) return speed_laws::math::minus_inf;
        // At v = 0 the densities with a factor v (gamma, Rayleigh, chi) give log 0 = -inf, as they
        // should.
        const double result = law.log_density(v, sigma);
        return std::isnan(result) ? speed_laws::math::minus_inf : result;
    });
}
