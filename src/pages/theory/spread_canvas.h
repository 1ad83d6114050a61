// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's white drawing canvas: items_ placed in canvas coordinates (page images, or a
// short note where a page could not be drawn), marks over them (search matches), clickable zones
// (links), a scroll region_ bound to both scroll bars and moved by the wheel or by dragging with
// the left button, a signal whenever the visible drawing area takes a new size, and one for zoom
// requests made with Ctrl and the wheel. Canvas coordinates are logical pixels; an image of a
// higher device pixel ratio takes its logical size.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class SpreadCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SpreadCanvas(QWidget* parent = nullptr);

    // The drawing area in pixels (the viewport, without the scroll bars); 0 x 0 while the canvas
    // is not on screen, so that nothing is rendered for a page that nobody sees.
    QSize canvas_size() const;

    // Deletes every item, mark and zone and empties the scroll region_.
    void clear();
    // An image whose centre lies at `centre`: its top-left corner is centre - (w div 2, h div 2).
    void add_image(const QPixmap& image, QPoint centre);
    // A grey one-line note centred at `centre`.
    void add_note(const QString& text, QPoint centre);

    // The canvas rectangle the scroll bars can reach; the view never leaves (0, 0) for a region_
    // that fits in the drawing area.
    void set_scroll_region(const QRect& region_);
    QRect scroll_region() const { return region_; }

    // What is drawn: every image's top-left corner in canvas coordinates and its size.
    std::vector<QRect> image_boxes() const;

    // A rectangle tinted over the images; the colour is multiplied into what lies below, so that
    // black text stays black.
    struct Mark {
        QRect box;
        QColor colour;
    };
    void set_marks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }

    // Rectangles that a click follows (see zone_clicked), each with a tooltip (may be empty);
    // the pointer is a pointing hand over them.
    struct Zone {
        QRect box;
        QString tooltip;
    };
    void set_zones(std::vector<Zone> zones);
    const std::vector<Zone>& zones() const { return zones_; }

    // The canvas point at the drawing area's top-left corner, and moving it there (clamped to
    // what the scroll bars reach).
    QPoint scroll_position() const;
    void scroll_to(QPoint position);
    void scroll_by(QPoint delta);
    // The part of the canvas now in view.
    QRect visible_rect() const;

signals:
    // The drawing area is on screen at a size other than the one reported last.
    void size_changed(QSize size);
    // Ctrl and the wheel asked for `steps` zoom steps (positive: larger) about `anchor`, a point
    // of the drawing area. Wheel deltas are summed, so a smooth wheel or a touchpad asks for one
    // step per 120 (one notch of a classic wheel).
    void zoom_requested(int steps, QPoint anchor);
    // A left click, pressed and released in zones()[index] without dragging in between.
    void zone_clicked(int index);
    // The wheel, without Ctrl, went on past the end of the vertical scroll: `direction` +1 past
    // the bottom, -1 past the top. Deltas are summed as for zoom_requested, so one notch turned
    // at the end is one push; the wheel turn that reaches the end is not.
    void pushed_past_end(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Item {
        QPixmap image;  // null for a note
        QString note;
        QPoint centre;
    };
    void update_scroll_bars();
    void report_size();
    // The zone under `point` of the drawing area, or -1.
    int zone_at(QPoint point) const;
    bool scrollable() const;
    void update_cursor(QPoint point);

    std::vector<Item> items_;
    QRect region_;
    QSize reported_size_;
    std::vector<Mark> marks_;
    std::vector<Zone> zones_;
    int zoom_wheel_delta_ = 0;  // Ctrl-wheel delta not yet turned into whole steps
    int end_wheel_delta_ = 0;   // wheel delta turned at the end of the vertical scroll
    // A left-button press: where (drawing area), the scroll position then, the zone under it,
    // and whether it has moved far enough to be a drag.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint press_point_;
    QPoint press_scroll_;
    int press_zone_ = -1;
};

// A pixmap's size in logical pixels: its pixel size divided by its device pixel ratio.
QSize logical_size(const QPixmap& image);
