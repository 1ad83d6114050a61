// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The distribution editor's drawing canvas: a white W x H surface with axes and a dotted grid on
// which the user draws strokes of strictly growing x with the left mouse button. Coordinates are
// whole pixels from the top-left corner, y growing downwards; the plot area is
// 30 <= x <= W - 30, 30 <= y <= H - 30.
#pragma once

#include "walk/laws/custom_distribution.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

// One drawn item; kept so that a clear can delete every item and the canvas can repaint them.
struct CanvasItem {
    enum class Kind { LINE, CIRCLE };
    Kind kind;
    QPoint from;  // a line's start, a circle's box top-left
    QPoint to;    // a line's end, a circle's box bottom-right
    QColor colour;
    int width;
    bool dotted;
};

class DrawingCanvas : public QWidget {
    Q_OBJECT
public:
    DrawingCanvas(int width, int height, QWidget* parent = nullptr);

    int canvas_width() const { return width_; }
    int canvas_height() const { return height_; }
    const std::vector<CanvasPoint>& points() const { return points_; }
    const std::vector<CanvasItem>& items() const { return items_; }

    // Deletes every item and point and draws the axes and grid again.
    void clear();

    // Grid positions: x_i = 30 + (i * (W - 60)) div 10, y_j = 30 + (j * (H - 60)) div 5.
    int grid_x(int i) const { return 30 + (i * (width_ - 60)) / 10; }
    int grid_y(int j) const { return 30 + (j * (height_ - 60)) / 5; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void draw_axes_and_grid();
    void add_line(QPoint from, QPoint to, QColor colour, int width, bool dotted = false);
    bool in_plot_area(QPoint p) const;

    int width_;
    int height_;
    std::vector<CanvasPoint> points_;
    std::vector<CanvasItem> items_;
    bool drawing_ = false;
    std::optional<int> last_x_;
};
