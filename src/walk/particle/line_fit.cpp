// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/line_fit.h"

// Fits a straight line to points fed one at a time, keeping running means and centred sums instead
// of the points, and supplies Student's t quantiles.
void LineFit::add(double t, double s)
{
    if (n_ == 0) first_t_ = t;
    last_t_ = t;
    ++n_;
    const double dt = t - mean_t_;
    const double ds = s - mean_s_;
    const double weight = 1.0 / double(n_);
    mean_t_ += dt * weight;
    mean_s_ += ds * weight;
    // One factor uses the old mean and the other the updated one, which makes the sum exact.
    // Points (0, 0) and (2, 4) give m2_t_ = 2 and c_ts_ = 4, so slope 2 and intercept 0.
    m2_t_ += dt * (t - mean_t_);
    c_ts_ += dt * (s - mean_s_);
}

void LineFit::clear() { *this = LineFit{}; }

// Without two distinct t values the slope is 0.
double LineFit::slope() const { return m2_t_ > 0.0 ? c_ts_ / m2_t_ : 0.0; }

double LineFit::intercept() const { return mean_s_ - slope() * mean_t_; }

double student_t_95(double degrees)
{
    // Few degrees use tabulated values, where the series in 1/v is least accurate.
    if (degrees <= 1.0) return 12.706204736174707;
    if (degrees <= 2.0) return 4.302652729749464;
    if (degrees <= 3.0) return 3.182446305284263;
    if (degrees <= 4.0) return 2.776445105197793;
    // Abramowitz and Stegun 26.7.5 around the normal quantile z.
    const double z = 1.959963984540054;
    const double z2 = z * z;
    const double g1 = (z2 + 1.0) * z / 4.0;
    const double g2 = ((5.0 * z2 + 16.0) * z2 + 3.0) * z / 96.0;
    const double g3 = (((3.0 * z2 + 19.0) * z2 + 17.0) * z2 - 15.0) * z / 384.0;
    const double g4 = ((((79.0 * z2 + 776.0) * z2 + 1482.0) * z2 - 1920.0) * z2 - 945.0) * z / 92160.0;
    const double v = degrees;
    return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}
