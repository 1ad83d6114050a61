// The theory page's white drawing canvas: items_ placed in canvas coordinates (page images, or a
// short note where a page could not be drawn), a scroll region_ bound to both scroll bars, a
// signal whenever the visible drawing area takes a new size, and one for zoom requests made with
// Ctrl and the wheel. Canvas coordinates are logical pixels; an image of a higher device pixel
// ratio takes its logical size.
#pragma once

#include <QAbstractScrollArea>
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

    // Deletes every item and empties the scroll region_.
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

    // The canvas point at the drawing area's top-left corner, and moving it there (clamped to
    // what the scroll bars reach).
    QPoint scroll_position() const;
    void scroll_to(QPoint position);

signals:
    // The drawing area is on screen at a size other than the one reported last.
    void size_changed(QSize size);
    // Ctrl and the wheel asked for `steps` zoom steps (positive: larger) about `anchor`, a point
    // of the drawing area. Wheel deltas are summed, so a smooth wheel or a touchpad asks for one
    // step per 120 (one notch of a classic wheel).
    void zoom_requested(int steps, QPoint anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Item {
        QPixmap image;  // null for a note
        QString note;
        QPoint centre;
    };
    void update_scroll_bars();
    void report_size();

    std::vector<Item> items_;
    QRect region_;
    QSize reported_size_;
    int zoom_wheel_delta_ = 0;  // Ctrl-wheel delta not yet turned into whole steps
};

// A pixmap's size in logical pixels: its pixel size divided by its device pixel ratio.
QSize logical_size(const QPixmap& image);
