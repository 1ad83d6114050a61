// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/plot_limits.h"

#include <algorithm>

namespace {

// The floor of 0.1 applies to extents below 1: an extent of 0.5 gets 0.1, one of 10 gets 1.
double plane_pad(const Interval& extent) { return extent.hi > extent.lo ? std::max(0.1, 0.1 * extent.size()) : 1.0; }

Interval centred(double centre, double side) { return {centre - side / 2, centre + side / 2}; }

}  // namespace

PlaneWindow square_window(Interval x_extent, Interval y_extent)
{
    // With x 0..10 and y fixed at 4, both pads are 1 and the side is 11, giving x -0.5..10.5 and y
    // -1.5..9.5.
    const double side = std::max(x_extent.size(), y_extent.size()) + std::max(plane_pad(x_extent), plane_pad(y_extent));
    return {centred(x_extent.centre(), side), centred(y_extent.centre(), side)};
}

std::array<Interval, 3> cube_window(const std::array<Interval, 3>& extents)
{
    double m = 0.0;
    for (const Interval& e : extents) m = std::max(m, e.size());
    // If all extents are zero the side is 1.0, so the cube never collapses to a point.
    const double side = m + (m > 0 ? 0.1 * m : 1.0);
    return {centred(extents[0].centre(), side), centred(extents[1].centre(), side), centred(extents[2].centre(), side)};
}

PlaneWindow equal_scale(PlaneWindow window, double width, double height)
{
    // A box without area has no scale to match, and dividing by it must be avoided.
    if (width <= 0 || height <= 0) return window;
    // Data units per pixel on each axis; the axis with the smaller figure is widened about its
    // centre. A 10 x 10 window in a 200 x 100 box has 0.05 and 0.1, so x grows to 20.
    const double ux = window.x.size() / width;
    const double uy = window.y.size() / height;
    if (ux > uy) window.y = centred(window.y.centre(), ux * height);
    else if (uy > ux) window.x = centred(window.x.centre(), uy * width);
    return window;
}
