// Helpers shared by the model's tests: QtTest data of model types and the Kolmogorov-Smirnov
// distance against a CDF that may have jumps (the samplers' floors).
#pragma once

#include "support/movement_mode_metatype.h"
#include "ui/text.h"
#include "walk/custom_distribution.h"
#include "walk/movement_mode.h"

#include <QMetaType>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(std::vector<SpeedPoint>)

inline double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// sup |F_n - F| over the sample; F is right-continuous, its left limit is taken just below each
// sample so that an atom (a floor) is compared correctly.
inline double ks_distance(std::vector<double> sample, const std::function<double(double)>& cdf)
{
    std::sort(sample.begin(), sample.end());
    const double n = double(sample.size());
    double d = 0.0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const double x = sample[i];
        const double below = std::nextafter(x, -std::numeric_limits<double>::infinity());
        d = std::max(d, double(i + 1) / n - cdf(x));
        d = std::max(d, cdf(below) - double(i) / n);
    }
    return d;
}

Q_DECLARE_METATYPE(std::vector<CanvasPoint>)
