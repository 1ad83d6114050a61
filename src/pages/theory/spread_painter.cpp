// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/spread_painter.h"

#include "pages/theory/spread_canvas.h"
#include "pages/theory/spread_layout.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {
// The match shown, and the others on the pages drawn.
const QColor current_match_colour(255, 160, 40);
const QColor other_match_colour(255, 236, 110);
}  // namespace

// A negative page count is raised to 0 before the cast, because as a std::size_t it would ask for
// a huge vector. links_ is never resized afterwards, so the references page_links returns stay
// valid for the painter's life.
SpreadPainter::SpreadPainter(PdfDocument& document, SpreadCanvas& canvas)
    : doc_(document), canvas_(canvas), links_(std::size_t(std::max(document.page_count(), 0)))
{
}

// All record of the previous view goes first, so a draw that stops early leaves null images, no
// zoom and no link behind any zone. The links and marks are not restored here: place_overlays has
// to follow each draw, since it works from the new drawn_.
void SpreadPainter::draw(int first, bool fit_width, int zoom_percent, QSize size)
{
    canvas_.clear();
    first_image_ = QPixmap();
    second_image_ = QPixmap();
    drawn_.clear();
    shown_links_.clear();
    if (fit_width) draw_width(first, zoom_percent, size);
    else draw_spread(first, zoom_percent, size);
}

void SpreadPainter::draw_spread(int p, int zoom_percent, QSize size)
{
    const std::optional<QSizeF> left_points = doc_.page_size(p);
    std::optional<QSizeF> right_points;
    const bool has_right = p + 1 < doc_.page_count();
    // A right page of unknown size is passed as an empty size, not as nullopt, so it still counts
    // as present: it gets zoom 0 and its note, while the left page keeps its own fit.
    if (has_right) right_points = doc_.page_size(p + 1).value_or(QSizeF());
    // A zoomed spread is the fitted spread magnified about the canvas's origin, rendered afresh at
    // its own size, so that it stays sharp.
    const SpreadLayout fit = layout_spread(size, left_points.value_or(QSizeF()), right_points);
    if (!fit.drawable()) return;
    // On a 1020 x 800 canvas each page box is 500 x 780, so a left page of 500 x 700 points gets
    // zoom 1.0 and centre (255, 400). At 200 percent that becomes zoom 2.0 and centre (510, 800).
    const SpreadLayout layout = magnified(fit, zoom_percent / 100.0);
    ++views_drawn_;

    // Rendered at the screen's device pixels and shown at the layout's logical size, so that a
    // screen scaled x2 gets twice the pixels instead of a stretched picture.
    const double ratio = canvas_.devicePixelRatioF();
    // A page that cannot be loaded or drawn leaves a short note in its place; the other page and
    // the navigation go on working.
    std::vector<PlacedImage> placed;
    auto draw = [&](int index, double zoom, QPoint centre, QPixmap& slot) {
        QImage image = zoom > 0.0 ? doc_.render_page(index, zoom * ratio) : QImage();
        if (image.isNull()) {
            canvas_.add_note(QStringLiteral("Страницу %1 не удалось показать").arg(index + 1), centre);
            return;
        }
        image.setDevicePixelRatio(ratio);
        slot = QPixmap::fromImage(std::move(image));
        canvas_.add_image(slot, centre);
        placed.push_back({centre, logical_size(slot)});
        // The corner is taken from the rounded box, the same one the scroll region uses, and zoom
        // is kept without the device ratio, because on_canvas works in logical pixels.
        drawn_.push_back({index, placed_box(placed.back()).topLeft(), zoom});
    };
    draw(p, layout.left_zoom, layout.left_centre, first_image_);
    if (has_right) draw(p + 1, layout.right_zoom, layout.right_centre, second_image_);
    canvas_.set_scroll_region(scroll_region(placed));
}

void SpreadPainter::draw_width(int p, int zoom_percent, QSize size)
{
    if (size.width() <= 2 * width_view_margin || size.height() <= 2 * width_view_margin) return;
    const double fit = fit_width_zoom(size, doc_.page_size(p).value_or(QSizeF()));
    const double factor = zoom_percent / 100.0;
    // The margin grows with the zoom like everything else. On a canvas 1000 wide at 150 percent it
    // is 15, the centre is at 750 and the page is about 1470 wide, so its left edge falls at 15.
    const int margin = int(width_view_margin * factor);
    const int centre_x = int(size.width() / 2 * factor);
    ++views_drawn_;
    const double ratio = canvas_.devicePixelRatioF();
    QImage image = fit > 0.0 ? doc_.render_page(p, fit * factor * ratio) : QImage();
    if (image.isNull()) {
        canvas_.add_note(QStringLiteral("Страницу %1 не удалось показать").arg(p + 1),
                         QPoint(centre_x, size.height() / 2));
        return;
    }
    image.setDevicePixelRatio(ratio);
    first_image_ = QPixmap::fromImage(std::move(image));
    const QSize shown = logical_size(first_image_);
    // Half the height is added here and taken off again by placed_box with the same integer
    // division, so the page's top lands exactly on the margin, for odd heights too.
    const PlacedImage placed{QPoint(centre_x, margin + shown.height() / 2), shown};
    canvas_.add_image(first_image_, placed.centre);
    drawn_.push_back({p, placed_box(placed).topLeft(), fit * factor});
    // The margin below the page as above it, so that its foot does not touch the view's edge.
    canvas_.set_scroll_region(scroll_region({placed}).adjusted(0, 0, margin, margin));
}

std::optional<double> SpreadPainter::first_zoom() const
{
    // drawn_ is in drawing order and leaves out failed pages, so when the left page of a spread
    // fails this is the right page's zoom.
    if (drawn_.empty()) return std::nullopt;
    return drawn_.front().zoom;
}

const std::vector<PdfLink>& SpreadPainter::page_links(int index)
{
    std::optional<std::vector<PdfLink>>& slot = links_[std::size_t(index)];
    if (!slot) slot = doc_.links(index);
    return *slot;
}

std::optional<QRectF> SpreadPainter::on_canvas(int page, const QRectF& points) const
{
    // With a page's corner at (5, 50) and zoom 2, the rectangle at (10, 20) of 30 x 5 points maps
    // to (25, 90) of 60 x 10 pixels.
    for (const DrawnPage& drawn : drawn_)
        if (drawn.index == page)
            return QRectF(QPointF(drawn.top_left) + points.topLeft() * drawn.zoom, points.size() * drawn.zoom);
    return std::nullopt;
}

std::optional<QPoint> SpreadPainter::scroll_showing(int page, QPointF point) const
{
    if (!std::isfinite(point.y())) return std::nullopt;
    const QPointF place(std::isfinite(point.x()) ? point.x() : 0.0, point.y());
    const std::optional<QRectF> target = on_canvas(page, QRectF(place, QSizeF(0, 0)));
    if (!target) return std::nullopt;
    QPoint position = canvas_.scroll_position();
    // A target at y 300 gives a scroll position of 290. The value is not limited to the scroll
    // range here.
    position.setY(int(target->top()) - width_view_margin);
    const QRect visible = canvas_.visible_rect();
    if (target->left() < visible.left() || target->left() >= visible.right())
        position.setX(int(target->left()) - width_view_margin);
    return position;
}

void SpreadPainter::place_overlays(const std::vector<SearchHit>& hits, std::optional<std::size_t> current)
{
    std::vector<SpreadCanvas::Zone> zones;
    // Cleared here as well as in draw, because a new search places the overlays again over a view
    // that was not redrawn.
    shown_links_.clear();
    for (const DrawnPage& drawn : drawn_) {
        for (const PdfLink& link : page_links(drawn.index)) {
            // The page comes from drawn_ itself, so on_canvas finds it and the optional holds a
            // value.
            const QRectF box = *on_canvas(drawn.index, link.area);
            zones.push_back({box.toAlignedRect(), link.target.external ? link.target.uri : QString()});
            // Pushed in step with zones: zone_link uses the zone's number as an index into this
            // list, so neither may skip an entry the other takes.
            shown_links_.push_back(link);
        }
    }
    canvas_.set_zones(std::move(zones));

    std::vector<SpreadCanvas::Mark> marks;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // An empty `current` compares unequal to every index, so without a current match all marks
        // get the other colour.
        const QColor colour = current == i ? current_match_colour : other_match_colour;
        for (const QRectF& box : hits[i].boxes)
            if (const std::optional<QRectF> shown = on_canvas(hits[i].page, box))
                marks.push_back({shown->toAlignedRect(), colour});
    }
    canvas_.set_marks(std::move(marks));
}

const PdfLink* SpreadPainter::zone_link(int zone) const
{
    if (zone < 0 || zone >= int(shown_links_.size())) return nullptr;
    return &shown_links_[std::size_t(zone)];
}
