// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/spread_canvas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

// Paints images, notes and marks shifted by the scroll position, and turns mouse and wheel input
// into scrolling or signals. Items, marks, zones and region_ are in canvas coordinates, while
// mouse events arrive in viewport coordinates; the scroll bars' values are the only record of the
// offset between them. Setting a region or resizing the viewport recomputes the bars' ranges. A
// left press records its start, moves may turn it into a drag, and the release reports a click
// only if they did not.
SpreadCanvas::SpreadCanvas(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A bar that came and went would change the viewport's size, and so the size reported to the
    // owner, whenever the region grew or shrank.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(palette);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // Without tracking, moves arrive only while a button is held, and the pointer shape could not
    // follow the zones.
    viewport()->setMouseTracking(true);
}

QSize SpreadCanvas::canvas_size() const { return isVisible() ? viewport()->size() : QSize(0, 0); }

void SpreadCanvas::clear()
{
    items_.clear();
    marks_.clear();
    zones_.clear();
    // A null region gives both bars the range 0 to 0, which brings the view back to (0, 0).
    region_ = QRect();
    update_scroll_bars();
    viewport()->update();
}

void SpreadCanvas::add_image(const QPixmap& image, QPoint centre)
{
    // Items are painted in the order they were added, so a later one covers an earlier one where
    // they overlap.
    items_.push_back({image, {}, centre});
    viewport()->update();
}

void SpreadCanvas::add_note(const QString& text, QPoint centre)
{
    items_.push_back({{}, text, centre});
    viewport()->update();
}

void SpreadCanvas::set_scroll_region(const QRect& scroll_region)
{
    region_ = scroll_region;
    update_scroll_bars();
    viewport()->update();
}

std::vector<QRect> SpreadCanvas::image_boxes() const
{
    std::vector<QRect> boxes;
    for (const Item& item : items_) {
        // Notes are left out, so an index into the result matches one in items_ only while no note
        // precedes it. The corner is computed as in paintEvent, and the two have to stay alike.
        if (item.image.isNull()) continue;
        const QSize s = logical_size(item.image);
        boxes.emplace_back(item.centre - QPoint(s.width() / 2, s.height() / 2), s);
    }
    return boxes;
}

void SpreadCanvas::set_marks(std::vector<Mark> marks)
{
    marks_ = std::move(marks);
    viewport()->update();
}

void SpreadCanvas::set_zones(std::vector<Zone> zones)
{
    zones_ = std::move(zones);
    // Zones are not drawn, so no repaint is needed, but one may have appeared or gone under a
    // pointer that is not moving.
    update_cursor(viewport()->mapFromGlobal(QCursor::pos()));
}

int SpreadCanvas::zone_at(QPoint point) const
{
    const QPoint on_canvas = point + scroll_position();
    // Where zones overlap, the first in the list wins.
    for (std::size_t i = 0; i < zones_.size(); ++i)
        if (zones_[i].box.contains(on_canvas)) return int(i);
    return -1;
}

bool SpreadCanvas::scrollable() const
{
    return horizontalScrollBar()->maximum() > horizontalScrollBar()->minimum() ||
           verticalScrollBar()->maximum() > verticalScrollBar()->minimum();
}

void SpreadCanvas::update_cursor(QPoint point)
{
    if (dragging_) viewport()->setCursor(Qt::ClosedHandCursor);
    else if (zone_at(point) >= 0) viewport()->setCursor(Qt::PointingHandCursor);
    else if (scrollable()) viewport()->setCursor(Qt::OpenHandCursor);
    else viewport()->unsetCursor();
}

void SpreadCanvas::update_scroll_bars()
{
    const QSize view = viewport()->size();
    // The edges are x + width and y + height, since QRect::right() is one less. For a view 800
    // wide, a region from -50 with width 900 ends at 850 and gives the range -50 to 50. A region
    // starting right of 0 still scrolls from 0.
    const int right = region_.isNull() ? 0 : region_.x() + region_.width();
    const int bottom = region_.isNull() ? 0 : region_.y() + region_.height();
    const int left = region_.isNull() ? 0 : std::min(0, region_.x());
    const int top = region_.isNull() ? 0 : std::min(0, region_.y());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(left, std::max(left, right - view.width()));
    verticalScrollBar()->setRange(top, std::max(top, bottom - view.height()));
}

void SpreadCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (const Item& item : items_) {
        if (!item.image.isNull()) {
            const QSize s = logical_size(item.image);
            painter.drawPixmap(item.centre - QPoint(s.width() / 2, s.height() / 2), item.image);
        } else {
            painter.setPen(Qt::darkGray);
            const QRect box(item.centre - QPoint(200, 20), QSize(400, 40));
            painter.drawText(box, Qt::AlignCenter, item.note);
        }
    }
    // The mode stays on for the rest of the painting, so the marks come after all items.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const Mark& mark : marks_) painter.fillRect(mark.box, mark.colour);
}

void SpreadCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges are brought up to date first, so that receivers of size_changed work with bars
    // that fit the new viewport.
    update_scroll_bars();
    report_size();
}

void SpreadCanvas::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Resizes while hidden are not reported, because canvas_size is empty then; showing the canvas
    // makes up for it.
    report_size();
}

void SpreadCanvas::scrollContentsBy(int, int) { viewport()->update(); }

QPoint SpreadCanvas::scroll_position() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void SpreadCanvas::scroll_to(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void SpreadCanvas::scroll_by(QPoint delta) { scroll_to(scroll_position() + delta); }

QRect SpreadCanvas::visible_rect() const { return QRect(scroll_position(), viewport()->size()); }

void SpreadCanvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        zoom_wheel_delta_ = 0;
        const int dy = event->angleDelta().y();
        const QScrollBar* bar = verticalScrollBar();
        // A negative delta scrolls down. The position is read before the base class scrolls, so
        // the turn that arrives at the end is not yet counted.
        const bool at_end = dy < 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
        // The sum starts over on leaving the end or on reversing. The reversal test matters when
        // nothing scrolls, as the canvas is then at both ends at once.
        if (dy == 0 || !at_end || (end_wheel_delta_ != 0 && (dy < 0) != (end_wheel_delta_ < 0))) end_wheel_delta_ = 0;
        if (dy != 0 && at_end) {
            end_wheel_delta_ += dy;
            // Deltas of -50, -50, -50 at the bottom sum to -150 and give one push of +1. The
            // excess is dropped, so even a single large delta is one push, and the next push needs
            // a full 120 again.
            if (std::abs(end_wheel_delta_) >= 120) {
                const int direction = end_wheel_delta_ < 0 ? 1 : -1;
                end_wheel_delta_ = 0;
                event->accept();
                emit pushed_past_end(direction);
                return;
            }
        }
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    zoom_wheel_delta_ += event->angleDelta().y();
    // Division truncates toward zero, so the rest keeps its sign: 150 gives one step and leaves
    // 30, -150 gives -1 and leaves -30.
    const int steps = zoom_wheel_delta_ / 120;  // whole steps; the rest waits for more
    zoom_wheel_delta_ -= steps * 120;
    if (steps != 0) emit zoom_requested(steps, event->position().toPoint());
}

bool SpreadCanvas::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int zone = zone_at(help->pos());
        // A zone without a tooltip falls through to the default handling.
        if (zone >= 0 && !zones_[std::size_t(zone)].tooltip.isEmpty()) {
            QToolTip::showText(help->globalPos(), zones_[std::size_t(zone)].tooltip, viewport());
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SpreadCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    press_point_ = event->position().toPoint();
    press_scroll_ = scroll_position();
    press_zone_ = zone_at(press_point_);
    event->accept();
}

// While dragging, the position is computed from the press and not from the previous move, so after
// pulling beyond the end the page lines up with the pointer again on the way back.
void SpreadCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        // A small tremor stays a click: with a drag distance of 10, a move by (6, 5) counts as 11
        // and starts a drag. When nothing can scroll no drag starts, so any movement that ends in
        // the same zone is still a click.
        if (!dragging_ && (point - press_point_).manhattanLength() >= QApplication::startDragDistance() && scrollable())
            dragging_ = true;
        // The page follows the pointer, as if held by it.
        if (dragging_) scroll_to(press_scroll_ - (point - press_point_));
    }
    update_cursor(point);
    event->accept();
}

void SpreadCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool click = !dragging_;
    // The press is over before the cursor is chosen and the signal sent; otherwise the closed hand
    // would remain after a drag.
    pressed_ = dragging_ = false;
    update_cursor(point);
    event->accept();
    if (click && press_zone_ >= 0 && zone_at(point) == press_zone_) emit zone_clicked(press_zone_);
}

// 1200 pixels at a ratio of 2 become 600; fractions are rounded to the nearest pixel.
QSize logical_size(const QPixmap& image) { return (QSizeF(image.size()) / image.devicePixelRatio()).toSize(); }

void SpreadCanvas::report_size()
{
    const QSize size = canvas_size();
    // An empty size is not remembered, so hiding the canvas and showing it again at the same size
    // emits nothing.
    if (size.isEmpty() || size == reported_size_) return;
    // Stored before the signal, so that a resize caused by a receiver is compared with the new
    // size.
    reported_size_ = size;
    emit size_changed(size);
}
