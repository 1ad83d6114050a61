// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/speed_density.h"

#include "walk/laws/speed_laws.h"

#include <cmath>

double theoretical_pdf(MovementMode mode, double v, double sigma, const CustomDistribution& custom)
{
    if (!(v >= 0.0)) return 0.0;
    // Far in the tail a power of v overflows where the exponential has already underflowed to 0:
    // the product inf x 0 stands for a density of 0 there.
    const double density = speed_laws::with_law(mode, custom, [&](const auto& law) { return law.density(v, sigma); });
    return std::isnan(density) ? 0.0 : density;
}
