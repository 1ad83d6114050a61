// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Walks for the chart tests, driven through the model with a fixed seed.
#pragma once

#include "walk/particle/walk.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>

#include <vector>

// A walk in `mode` (its traits' dimension, or `dimension` when given) after `steps` steps.
inline Walk walk_of(MovementMode mode, int steps, int dimension = 0, unsigned seed = 7)
{
    Walk walk;
    walk.set_mode(mode);
    const int d = dimension > 0 ? dimension : traits(mode).dimension;
    if (d > 0) walk.set_dimension(d);
    walk.reset();
    Rng rng(seed);
    for (int k = 0; k < steps; ++k) walk.step(rng);
    return walk;
}

// A drawn distribution of straight segments through (speed, height) pairs.
inline CustomDistribution drawing(std::vector<SpeedPoint> points) { return CustomDistribution(std::move(points)); }

inline double max_channel_difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Share of pixels that differ by more than `tolerance` in some channel.
inline double differing_share(const QImage& a, const QImage& b, int tolerance = 48)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return 1.0;
    long differing = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            if (max_channel_difference(p[c], q[c]) > tolerance) ++differing;
    }
    return double(differing) / (double(x.width()) * x.height());
}
