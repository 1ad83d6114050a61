// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the model's tests: QtTest data of model types and the Kolmogorov-Smirnov
// distance against a CDF that may have jumps (the samplers' floors).
#pragma once

#include "support/movement_mode_metatype.h"
#include "ui/text.h"
#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"

#include <QMetaType>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(std::vector<SpeedPoint>)

inline double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// sup |F_n - F| over the sample. F is right-continuous; its left limit matters only at an atom
// (the samplers' floors), where the sample repeats a value, so it is taken just below the first of
// each run of equal values and F is evaluated once per run otherwise.
inline double ks_distance(std::vector<double> sample, const std::function<double(double)>& cdf)
{
    std::sort(sample.begin(), sample.end());
    const double n = double(sample.size());
    double d = 0.0;
    for (std::size_t i = 0; i < sample.size();) {
        const double x = sample[i];
        std::size_t last = i;
        while (last + 1 < sample.size() && sample[last + 1] == x) ++last;
        const double at = cdf(x);
        const double below = last > i ? cdf(std::nextafter(x, -std::numeric_limits<double>::infinity())) : at;
        d = std::max(d, double(last + 1) / n - at);
        d = std::max(d, below - double(i) / n);
        i = last + 1;
    }
    return d;
}

Q_DECLARE_METATYPE(std::vector<CanvasPoint>)
