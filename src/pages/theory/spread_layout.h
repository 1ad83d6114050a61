// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Geometry of a two-page spread on the theory canvas: pure arithmetic, no rendering, so that it
// can be checked without a document.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>
#include <vector>

// Sizes are in pixels on the canvas and in points (1/72 inch) on the page; a zoom is pixels per point.
struct SpreadLayout {
    QSize page_box;           // (cw - 20) div 2 wide, ch - 20 high: the room for each page
    double left_zoom = 0.0;   // fits the left page into page_box
    double right_zoom = 0.0;  // min(left_zoom, the right page's own fit); 0 without a right page
    QPoint left_centre;       // (cw div 4, ch div 2)
    QPoint right_centre;      // ((3 cw) div 4, ch div 2)

    // False when the canvas leaves a page no room at all (width <= 21 or height <= 20).
    bool drawable() const { return page_box.width() > 0 && page_box.height() > 0; }
};

// `left_points` and `right_points` are the pages' bounds in points. A page whose bounds are unknown
// (an empty size) gets zoom 0 and is not drawn; the other page then keeps its own fit.
SpreadLayout layout_spread(QSize canvas, QSizeF left_points, std::optional<QSizeF> right_points);

// The spread `factor` times larger, as if the whole canvas were magnified about its origin: both
// zooms and both centres multiplied by `factor`; the page boxes stay those of the fit.
SpreadLayout magnified(SpreadLayout layout, double factor);

// The zoom that fits a page of `points` into `box`; 0 when either has no area.
double fit_zoom(QSize box, QSizeF points);

// One page at the width of the view: its left and right edges 10 pixels from the canvas's, its top
// 10 pixels below the canvas's top, the rest reached by scrolling.
inline constexpr int width_view_margin = 10;
// The zoom of that page; 0 when the canvas leaves it no width (20 pixels or less) or no height
// (20 or less), or the page has no area.
double fit_width_zoom(QSize canvas, QSizeF points);

// An image of `size` pixels placed with its centre at `centre`.
struct PlacedImage {
    QPoint centre;
    QSize size;
};

// The image's box: from (cx - w div 2, cy - h div 2) to (cx + w div 2, cy + h div 2), as a QRect
// whose width and height are the differences of those corners.
QRect placed_box(const PlacedImage& image);

// The smallest rectangle holding every image's box; an empty QRect when there is none.
QRect scroll_region(const std::vector<PlacedImage>& images);
