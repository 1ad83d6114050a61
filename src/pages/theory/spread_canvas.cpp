#include "pages/theory/spread_canvas.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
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
    items_.clear();
    region_ = QRect();
    update_scroll_bars();
    viewport()->update();
}

void SpreadCanvas::add_image(const QPixmap& image, QPoint centre)
{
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
        if (item.image.isNull()) continue;
        const QSize s = logical_size(item.image);
        boxes.emplace_back(item.centre - QPoint(s.width() / 2, s.height() / 2), s);
    }
    return boxes;
}

void SpreadCanvas::update_scroll_bars()
{
    const QSize view = viewport()->size();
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

QPoint SpreadCanvas::scroll_position() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void SpreadCanvas::scroll_to(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void SpreadCanvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        zoom_wheel_delta_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    zoom_wheel_delta_ += event->angleDelta().y();
    const int steps = zoom_wheel_delta_ / 120;  // whole steps; the rest waits for more
    zoom_wheel_delta_ -= steps * 120;
    if (steps != 0) emit zoom_requested(steps, event->position().toPoint());
}

QSize logical_size(const QPixmap& image)
{
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

void SpreadCanvas::report_size()
{
    const QSize size = canvas_size();
    if (size.isEmpty() || size == reported_size_) return;
    reported_size_ = size;
    emit size_changed(size);
}
