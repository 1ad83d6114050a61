// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory chart's windows as pure functions of the data's extents (data units).
#pragma once

#include <array>

struct Interval {
    double lo;
    double hi;
    double size() const { return hi - lo; }
    double centre() const { return 0.5 * (lo + hi); }
    bool operator==(const Interval&) const = default;
};

struct PlaneWindow {
    Interval x;
    Interval y;
};

// The square window of a plane path: per axis pad = max(0.1, 0.1 * extent), or 1.0 for a zero
// extent; side = larger extent + larger pad; both axes centred on their own midpoints.
PlaneWindow square_window(Interval x_extent, Interval y_extent);

// The cube window of a path in space: m = largest extent, side = m + (m > 0 ? 0.1 m : 1.0); every
// axis centred on its own midpoint.
std::array<Interval, 3> cube_window(const std::array<Interval, 3>& extents);

// Equal scale: the smallest symmetric widening of one of the two ranges after which one unit has
// the same length in pixels on both axes of a `width` x `height` plotting box. Never narrows.
PlaneWindow equal_scale(PlaneWindow window, double width, double height);
