// The theory page's white drawing canvas: items placed in canvas coordinates (page images, or a
// short note where a page could not be drawn), a scroll region bound to both scroll bars, and a
// signal whenever the visible drawing area takes a new size.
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

    // Deletes every item and empties the scroll region.
    void clear();
    // An image whose centre lies at `centre`: its top-left corner is centre - (w div 2, h div 2).
    void add_image(const QPixmap& image, QPoint centre);
    // A grey one-line note centred at `centre`.
    void add_note(const QString& text, QPoint centre);

    // The canvas rectangle the scroll bars can reach; the view never leaves (0, 0) for a region
    // that fits in the drawing area.
    void set_scroll_region(const QRect& region);
    QRect scroll_region() const { return region; }

    // What is drawn: every image's top-left corner in canvas coordinates and its size.
    std::vector<QRect> image_boxes() const;

signals:
    // The drawing area is on screen at a size other than the one reported last.
    void size_changed(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Item {
        QPixmap image;  // null for a note
        QString note;
        QPoint centre;
    };
    void update_scroll_bars();
    void report_size();

    std::vector<Item> items;
    QRect region;
    QSize reported_size;
};
