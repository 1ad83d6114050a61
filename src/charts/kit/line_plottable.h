// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the plottables drawn through a ThickLineRaster (SeriesLine, PathPlot) share: a line in their
// pen as legend icon, no selection, and the placement of data coordinates in the device pixels of
// their raster.
#pragma once

#include <qcustomplot.h>

// Device pixel of data coordinates (x, y) relative to the plotting area's top-left corner, on
// linear axes: (x0 + (x - x_lower) * sx, y0 + (y - y_lower) * sy). The library puts coordinate
// pixel k at the centre of pixel k (its own lines and markers are drawn half a pixel on), and so
// does the raster.
struct DevicePlacement {
    double x_lower = 0, x0 = 0, sx = 1;
    double y_lower = 0, y0 = 0, sy = 1;
    QPointF operator()(double x, double y) const { return {x0 + (x - x_lower) * sx, y0 + (y - y_lower) * sy}; }
    bool operator==(const DevicePlacement&) const = default;
};

class LinePlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    LinePlottable(QCPAxis* key_axis, QCPAxis* value_axis) : QCPAbstractPlottable(key_axis, value_axis) {}

    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }

protected:
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;
    // Device pixels per logical pixel of what `painter` paints on: the screen's ratio, times the
    // painter's own scale where the chart is drawn larger than on the screen (a picture saved at
    // twice the size, a PDF page at its own resolution), so that the raster is as sharp as the
    // target.
    static double raster_ratio(const QPainter& painter);
    // The placement under the axes' current ranges and plotting area, `device_pixel_ratio` device
    // pixels per logical pixel; both axes must be set.
    DevicePlacement device_placement(double device_pixel_ratio) const;
};
