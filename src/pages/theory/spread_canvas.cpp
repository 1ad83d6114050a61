#include "pages/theory/spread_canvas.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

SpreadCanvas::SpreadCanvas(QWidget* parent) : QAbstractScrollArea(parent)
{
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
}

QSize SpreadCanvas::canvas_size() const
{
    return isVisible() ? viewport()->size() : QSize(0, 0);
}

void SpreadCanvas::clear()
{
    items.clear();
    region = QRect();
    update_scroll_bars();
    viewport()->update();
}

void SpreadCanvas::add_image(const QPixmap& image, QPoint centre)
{
    items.push_back({image, {}, centre});
    viewport()->update();
}

void SpreadCanvas::add_note(const QString& text, QPoint centre)
{
    items.push_back({{}, text, centre});
    viewport()->update();
}

void SpreadCanvas::set_scroll_region(const QRect& scroll_region)
{
    region = scroll_region;
    update_scroll_bars();
    viewport()->update();
}

std::vector<QRect> SpreadCanvas::image_boxes() const
{
    std::vector<QRect> boxes;
    for (const Item& item : items) {
        if (item.image.isNull()) continue;
        const QSize s = item.image.size();
        boxes.emplace_back(item.centre - QPoint(s.width() / 2, s.height() / 2), s);
    }
    return boxes;
}

void SpreadCanvas::update_scroll_bars()
{
    const QSize view = viewport()->size();
    const int right = region.isNull() ? 0 : region.x() + region.width();
    const int bottom = region.isNull() ? 0 : region.y() + region.height();
    const int left = region.isNull() ? 0 : std::min(0, region.x());
    const int top = region.isNull() ? 0 : std::min(0, region.y());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(left, std::max(left, right - view.width()));
    verticalScrollBar()->setRange(top, std::max(top, bottom - view.height()));
}

void SpreadCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (const Item& item : items) {
        if (!item.image.isNull()) {
            const QSize s = item.image.size();
            painter.drawPixmap(item.centre - QPoint(s.width() / 2, s.height() / 2), item.image);
        } else {
            painter.setPen(Qt::darkGray);
            const QRect box(item.centre - QPoint(200, 20), QSize(400, 40));
            painter.drawText(box, Qt::AlignCenter, item.note);
        }
    }
}

void SpreadCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
    report_size();
}

void SpreadCanvas::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    report_size();
}

void SpreadCanvas::scrollContentsBy(int, int) { viewport()->update(); }

void SpreadCanvas::report_size()
{
    const QSize size = canvas_size();
    if (size.isEmpty() || size == reported_size) return;
    reported_size = size;
    emit size_changed(size);
}
