// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Histogram bars that paint themselves in one pass.
//
// The library draws every bar as its own filled polygon, and Qt's raster engine hands any fill of
// more than about a hundred rows to its thread pool in pieces; fifty tall bars then cost fifty
// rounds of waking threads and waiting for them, several milliseconds per redraw, growing as the
// histogram fills up. These bars are the same data and geometry (the library's own bar
// rectangles), written as axis-aligned pixel rectangles into a layer of our own and composited
// with one image draw: the same pixels as the library's bars drawn without antialiasing (an edge
// thinner than a pixel is one pixel at an opacity of its width).
#pragma once

#include <qcustomplot.h>

#include <QImage>

class HistogramBars : public QCPBars {
    Q_OBJECT
public:
    HistogramBars(QCPAxis* key_axis, QCPAxis* value_axis);
    // The bars' layer in device pixels, as last drawn (tests).
    QSize layer_size() const { return layer_.size(); }

protected:
    void draw(QCPPainter* painter) override;

private:
    QImage layer_;  // ARGB32_Premultiplied, the plotting area's size; transparent outside `inked_`
    QRect inked_;
};
