// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the theory document's views on a SpreadCanvas and remembers where each page went: the
// spread of two pages side by side or one page at the width of the view, at a zoom over the fitted
// view, rendered at the canvas's device pixel ratio. It maps places on the pages drawn to canvas
// coordinates and places the pages' links and the search marks over them.
#pragma once

#include "pages/theory/pdf_document.h"
#include "pages/theory/text_index.h"

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

class SpreadCanvas;

class SpreadPainter {
public:
    // `document` (open) and `canvas` must outlive the painter.
    SpreadPainter(PdfDocument& document, SpreadCanvas& canvas);

    // Clears the canvas and draws the view whose first page is `first` (a valid page) at the
    // canvas's `size` times `zoom_percent` / 100: the spread of first and first + 1, or first alone
    // at the width of the view. A page that cannot be loaded or drawn leaves a short note in its
    // place; a canvas too small for the view gets nothing.
    void draw(int first, bool fit_width, int zoom_percent, QSize size);

    // The first page drawn, and the right page of a spread; null when not drawn.
    const QPixmap& first_image() const { return first_image_; }
    const QPixmap& second_image() const { return second_image_; }
    // Views rendered so far.
    int views_drawn() const { return views_drawn_; }
    // The first page's zoom (logical pixels per point); nullopt before anything is drawn.
    std::optional<double> first_zoom() const;

    // A rectangle of points on a drawn page in canvas coordinates; nullopt when it is not drawn.
    std::optional<QRectF> on_canvas(int page, const QRectF& points) const;
    // The scroll position that shows `point` (points; a NaN x counts as 0) of drawn page `page`
    // at the view's top with a little room above it, moving sideways only when the point is out
    // of view; nullopt for a NaN y or a page not drawn.
    std::optional<QPoint> scroll_showing(int page, QPointF point) const;
    // Makes the links of the pages drawn the canvas's zones (in zone order), and marks every
    // search match on them, `current` in a colour of its own.
    void place_overlays(const std::vector<SearchHit>& hits, std::optional<std::size_t> current);
    // The link behind the canvas's zone `zone`; nullptr for none.
    const PdfLink* zone_link(int zone) const;

private:
    // A page drawn on the canvas: its index, its image's top-left corner and its zoom (logical
    // pixels per point).
    struct DrawnPage {
        int index;
        QPoint top_left;
        double zoom;
    };
    void draw_spread(int first, int zoom_percent, QSize size);
    void draw_width(int first, int zoom_percent, QSize size);
    const std::vector<PdfLink>& page_links(int index);

    PdfDocument& doc_;
    SpreadCanvas& canvas_;
    QPixmap first_image_;
    QPixmap second_image_;
    int views_drawn_ = 0;
    std::vector<DrawnPage> drawn_;
    std::vector<std::optional<std::vector<PdfLink>>> links_;  // per page, read on first need
    std::vector<PdfLink> shown_links_;  // the links of the drawn pages, in the canvas's zone order
};
