// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/drawing_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Keeps every drawn thing as an item in items_ and repaints by replaying that list in order, so
// the axes and grid, put in first, stay under the strokes. A left press opens a stroke, moves
// extend it towards larger x, and the release ends it by dropping last_x_. points_ collects the
// same strokes as whole-pixel positions and runs on from one stroke to the next until clear()
// empties both lists.
DrawingCanvas::DrawingCanvas(int width, int height, QWidget* parent) : QWidget(parent), width_(width), height_(height)
{
    setFixedSize(width, height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    draw_axes_and_grid();
}

void DrawingCanvas::clear()
{
    items_.clear();
    points_.clear();
    last_x_.reset();
    draw_axes_and_grid();
    update();
}

void DrawingCanvas::add_line(QPoint from, QPoint to, QColor colour, int width, bool dotted)
{
    items_.push_back({CanvasItem::Kind::LINE, from, to, colour, width, dotted});
}

void DrawingCanvas::draw_axes_and_grid()
{
    const int w = width_, h = height_;
    add_line({30, h - 30}, {w - 30, h - 30}, Qt::black, 3);
    add_line({30, 30}, {30, h - 30}, Qt::black, 3);
    // Grid positions use integer division, so they fall on whole pixels: at a width of 800,
    // grid_x(1) is 30 + 740 / 10 = 104.
    for (int i : {1, 3, 5, 7, 9}) add_line({grid_x(i), h - 30}, {grid_x(i), h - 28}, Qt::black, 1);
    for (int j : {1, 3}) add_line({30, grid_y(j)}, {32, grid_y(j)}, Qt::black, 1);
    const QColor light_grey(211, 211, 211);
    for (int i = 1; i <= 9; ++i) add_line({grid_x(i), 30}, {grid_x(i), h - 30}, light_grey, 1, true);
    for (int j = 1; j <= 4; ++j) add_line({30, grid_y(j)}, {w - 30, grid_y(j)}, light_grey, 1, true);
}

bool DrawingCanvas::in_plot_area(QPoint p) const
{
    return p.x() >= 30 && p.x() <= width_ - 30 && p.y() >= 30 && p.y() <= height_ - 30;
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    drawing_ = true;
    const QPoint p = event->position().toPoint();
    // A press outside the plot area adds no point but leaves drawing_ set, so a following move can
    // start the stroke at the nearest edge.
    if (!in_plot_area(p)) return;
    points_.push_back({p.x(), p.y()});
    items_.push_back({CanvasItem::Kind::CIRCLE, p - QPoint(4, 4), p + QPoint(4, 4), Qt::red, 1, false});
    last_x_ = p.x();
    update();
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!drawing_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint raw = event->position().toPoint();
    const int x = std::clamp(raw.x(), 30, width_ - 30);
    const int y = std::clamp(raw.y(), 30, height_ - 30);
    // Only a larger x is taken: after 120, a move to 120 or 115 is dropped and 121 is kept.
    if (last_x_ && x <= *last_x_) return;
    points_.push_back({x, y});
    if (points_.size() >= 2) {
        const CanvasPoint& previous = points_[points_.size() - 2];
        add_line({previous.x, previous.y}, {x, y}, Qt::blue, 3);
    }
    last_x_ = x;
    update();
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    drawing_ = false;
    // Lets the next stroke begin to the left of where this one ended.
    last_x_.reset();
}

void DrawingCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const CanvasItem& item : items_) {
        QPen pen(item.colour, item.width);
        // Dash lengths count in pen widths, so a pen of width 1 gives one pixel on and one off.
        if (item.dotted) pen.setDashPattern({1.0, 1.0});
        painter.setPen(pen);
        if (item.kind == CanvasItem::Kind::LINE) {
            painter.drawLine(item.from, item.to);
        } else {
            painter.setBrush(item.colour);
            painter.drawEllipse(QRect(item.from, item.to));
            painter.setBrush(Qt::NoBrush);
        }
    }
}
