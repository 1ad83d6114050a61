// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/line_plottable.h"

#include <algorithm>
#include <cmath>

void LinePlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

// Samples each axis at its two range ends and derives an offset and a slope, which is exact only
// on linear axes. For a range 0..10 on pixels 50..250, an area starting at 50 and a ratio of 2, x0
// is 1 and sx is 40, so x = 5 lands at 201. On an upright value axis sy is negative, because
// pixels count downwards.
DevicePlacement LinePlottable::device_placement(double device_pixel_ratio) const
{
    const QCPAxis& xa = *keyAxis();
    const QCPAxis& ya = *valueAxis();
    const QRect area = xa.axisRect()->rect();
    const QCPRange xr = xa.range(), yr = ya.range();
    DevicePlacement place;
    place.x_lower = xr.lower;
    place.x0 = (xa.coordToPixel(xr.lower) - area.left() + 0.5) * device_pixel_ratio;
    place.sx = (xa.coordToPixel(xr.upper) - xa.coordToPixel(xr.lower)) / xr.size() * device_pixel_ratio;
    place.y_lower = yr.lower;
    place.y0 = (ya.coordToPixel(yr.lower) - area.top() + 0.5) * device_pixel_ratio;
    place.sy = (ya.coordToPixel(yr.upper) - ya.coordToPixel(yr.lower)) / yr.size() * device_pixel_ratio;
    return place;
}

double LinePlottable::raster_ratio(const QPainter& painter)
{
    const double screen = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform t = painter.combinedTransform();
    // The square root of the determinant is the mean linear scale, unaffected by rotation: scaling
    // both directions by 2 gives a determinant of 4 and a scale of 2.
    const double scale = std::sqrt(std::abs(t.determinant()));
    // The painter's transform includes the device's own ratio where the device has one.
    return std::max(screen, std::isfinite(scale) ? scale : 1.0);
}
