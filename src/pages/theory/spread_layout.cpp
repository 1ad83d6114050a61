// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/spread_layout.h"

#include <algorithm>

namespace {
// Integer division rounded down, also for negative numerators.
int floor_div(int a, int b)
{
    // C++ division truncates toward zero: -7 / 2 gives -3 with a remainder, and the differing
    // signs lower it to -4. b must not be 0.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

double fit_zoom(QSize box, QSizeF points)
{
    // Zero means that nothing can be drawn, and the test also keeps the divisions below from a
    // zero page size.
    if (box.width() <= 0 || box.height() <= 0 || points.width() <= 0 || points.height() <= 0) return 0.0;
    return std::min(box.width() / points.width(), box.height() / points.height());
}

double fit_width_zoom(QSize canvas, QSizeF points)
{
    // Only the width sets the zoom, so the page may be taller than the canvas; the height is
    // merely checked for room beyond the margins.
    const int width = canvas.width() - 2 * width_view_margin;
    if (width <= 0 || canvas.height() <= 2 * width_view_margin || points.width() <= 0 || points.height() <= 0)
        return 0.0;
    return width / points.width();
}

SpreadLayout layout_spread(QSize canvas, QSizeF left_points, std::optional<QSizeF> right_points)
{
    const int cw = canvas.width(), ch = canvas.height();
    SpreadLayout layout;
    // A canvas of 800 x 600 gives a page box of 390 x 580 and centres at (200, 300) and (600,
    // 300).
    layout.page_box = QSize(floor_div(cw - 20, 2), ch - 20);
    layout.left_centre = QPoint(floor_div(cw, 4), floor_div(ch, 2));
    layout.right_centre = QPoint(floor_div(3 * cw, 4), floor_div(ch, 2));
    layout.left_zoom = fit_zoom(layout.page_box, left_points);
    if (right_points) {
        const double own = fit_zoom(layout.page_box, *right_points);
        // The right page is never zoomed more than a left page that has a zoom: 0.65 and 0.9 give
        // 0.65 for both, while 0.65 and 0.5 leave the right at 0.5.
        layout.right_zoom = layout.left_zoom > 0.0 ? std::min(layout.left_zoom, own) : own;
    }
    return layout;
}

SpreadLayout magnified(SpreadLayout layout, double factor)
{
    layout.left_zoom *= factor;
    layout.right_zoom *= factor;
    // Centres grow with the zooms, so the gap between pages does too; page_box keeps its
    // unmagnified size.
    layout.left_centre = (QPointF(layout.left_centre) * factor).toPoint();
    layout.right_centre = (QPointF(layout.right_centre) * factor).toPoint();
    return layout;
}

QRect placed_box(const PlacedImage& image)
{
    const int hw = floor_div(image.size.width(), 2), hh = floor_div(image.size.height(), 2);
    // An odd size loses a pixel: 601 wide centred at 300 gives x 0 and width 600.
    return QRect(image.centre.x() - hw, image.centre.y() - hh, 2 * hw, 2 * hh);
}

QRect scroll_region(const std::vector<PlacedImage>& images)
{
    if (images.empty()) return {};
    int left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QRect box = placed_box(images[i]);
        const int r = box.x() + box.width(), b = box.y() + box.height();
        // The first box seeds the edges; starting from zeros would always pull the origin into the
        // region.
        if (i == 0) {
            left = box.x(), top = box.y(), right = r, bottom = b;
        } else {
            left = std::min(left, box.x()), top = std::min(top, box.y());
            right = std::max(right, r), bottom = std::max(bottom, b);
        }
    }
    return QRect(left, top, right - left, bottom - top);
}
