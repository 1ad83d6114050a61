// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/line_fit.h"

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
    m2_t_ += dt * (t - mean_t_);
    c_ts_ += dt * (s - mean_s_);
}

void LineFit::clear() { *this = LineFit{}; }

double LineFit::slope() const { return m2_t_ > 0.0 ? c_ts_ / m2_t_ : 0.0; }

double LineFit::intercept() const { return mean_s_ - slope() * mean_t_; }
