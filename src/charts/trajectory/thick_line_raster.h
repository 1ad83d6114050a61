// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A thick, antialiased polyline kept as a raster that grows segment by segment.
//
// Segments are drawn as a 1-px antialiased "skeleton": at each pixel column (row, for steep
// segments) the two pixels nearest the line share its coverage by their distances. The thick line is derived from the skeleton by a small
// max-plus filter (each skeleton pixel of coverage s says the line passes 1 - s px from it, so a
// pixel at distance d from it is covered by w/2 + 0.5 - d - (1 - s)). Adding a segment therefore
// recomputes only its neighbourhood, and a raster grown step by step equals one drawn at once.
// The skeleton is written directly, without a painter or the stroking of wide pens: a rebuild
// costs some tens of nanoseconds per segment.
//
// The layer is composited once with the line's colour and alpha, so crossings do not darken: the
// look of one translucent path.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

class ThickLineRaster {
public:
    // Empties the raster; `size` in device pixels, `width_px` the line width in device pixels
    // (1 to 64; wider is drawn 64 wide), `colour` with alpha. `device_pixel_ratio` is the screen's device pixels per logical
    // pixel: the raster is drawn at the screen's own resolution and shown at size / ratio logical
    // pixels, so a scaled screen gets a sharp line, not a stretched one.
    void reset(QSize size, double width_px, QColor colour, double device_pixel_ratio = 1.0);
    QSize size() const { return skeleton_.size(); }

    // Adds the segments between consecutive points (device pixel coordinates, origin at the
    // raster's top-left corner). A single point adds nothing.
    void add_polyline(const QPointF* points, std::size_t count);

    // The vertical extent of a line within each pixel column: y from `top` to `bottom` (pixels,
    // top <= bottom; a column with top > bottom is empty), for columns first_column,
    // first_column + 1, ... Each extent is drawn as a 1-px square pen swept along it, which is
    // what a 1-px antialiased line covers in a column it crosses from side to side. Written
    // straight into the skeleton: a line dense in records costs O(pixels) without any painter.
    struct ColumnSpan {
        double top, bottom;
    };
    void add_column_spans(int first_column, const ColumnSpan* spans, std::size_t count);

    // Composites the line with the raster's top-left corner at `origin`, in the painter's logical
    // coordinates.
    void paint(QPainter& painter, QPointF origin);

    // Composites the line with raster pixel (u, v) at origin + (u * scale.x, v * scale.y) in the
    // painter's logical coordinates (scales > 0): the picture drawn for earlier ranges, placed on
    // new ones while it is rebuilt for them. The raster is scaled by area averaging on this thread
    // (within the painter's clip, if it has one) and kept: repeated calls with the same placement
    // and an unchanged raster only composite it again.
    void paint_scaled(QPainter& painter, QPointF origin, QPointF scale);

    // The composited layer (premultiplied colour times coverage), for tests.
    const QImage& layer();

private:
    void widen(QRect area);

    QImage skeleton_;               // Alpha8: the coverage
    QImage layer_;                  // ARGB32_Premultiplied
    QRect dirty_;                   // skeleton changed here since the last widening
    QRect ink_;                     // layer pixels that may be non-transparent
    std::uint64_t generation_ = 0;  // counts changes of the layer
    struct ScaledKey {
        std::uint64_t generation = ~std::uint64_t(0);
        QPointF origin, scale;
        QRect box;
        bool operator==(const ScaledKey&) const = default;
    };
    ScaledKey scaled_key_;
    QImage scaled_;  // the layer as paint_scaled last placed it, in device pixels
    std::vector<std::uint8_t> scaled_alpha_;
    std::array<std::uint32_t, 256> alpha_lut_{};  // premultiplied colour of each alpha
    int radius_ = 1;
    int reach_ = 0;  // 255 * (w - 1) / 2
    struct Tap {
        int dx, dy, penalty;
    };
    std::vector<Tap> taps_;
    std::array<std::uint32_t, 256> colour_lut_{};
    std::vector<std::int16_t> rows_;  // skeleton coverage of the rows in reach, no_line where 0
    std::vector<std::int16_t> best_;
    static constexpr int tile_width = 64;
    std::vector<std::uint64_t> row_tiles_;  // per row of rows_: output tiles its pixels reach
};
