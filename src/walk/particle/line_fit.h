// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Least-squares straight line over points added one at a time (running centred sums, stable for
// 10^7 points).
#pragma once

#include <cstdint>

class LineFit {
public:
    void add(double t, double s);
    void clear();

    std::uint64_t count() const { return n_; }
    // Valid once count() >= 2 and the t values are not all equal; 0 (a flat line through the mean)
    // otherwise.
    double slope() const;
    double intercept() const;
    double first_t() const { return first_t_; }
    double last_t() const { return last_t_; }

private:
    std::uint64_t n_ = 0;
    double mean_t_ = 0.0, mean_s_ = 0.0;
    double m2_t_ = 0.0, c_ts_ = 0.0;  // sums of squared / cross deviations from the means
    double first_t_ = 0.0, last_t_ = 0.0;
};

// The two-sided 95 % quantile of Student's t with `degrees` (>= 1) degrees of freedom (tabled for
// 1 to 4, a Cornish-Fisher expansion beyond, within 1e-3 of the table from 5 on).
double student_t_95(double degrees);
