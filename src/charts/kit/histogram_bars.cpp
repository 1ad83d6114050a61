// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/histogram_bars.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t premultiplied(QColor colour, double opacity = 1.0)
{
    const QColor c = colour.toRgb();
    const double a = c.alphaF() * opacity;
    return qRgba(int(std::lround(c.red() * a)), int(std::lround(c.green() * a)), int(std::lround(c.blue() * a)),
                 int(std::lround(255 * a)));
}

void fill(QImage& image, QRect r, std::uint32_t pixel)
{
    r &= image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, pixel);
    }
}

// Source-over of a premultiplied pixel onto the rectangle. The layer holds few distinct pixels
// (nothing, the face, edges over either), so the last result is reused.
void blend(QImage& image, QRect r, std::uint32_t pixel)
{
    r &= image.rect();
    const std::uint32_t keep = 255 - qAlpha(pixel);
    std::uint32_t last_in = 0, last_out = pixel;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const std::uint32_t d = row[x];
            if (d != last_in) {
                const auto channel = [&](int shift) {
                    return (((pixel >> shift) & 255) + (((d >> shift) & 255) * keep + 127) / 255) << shift;
                };
                last_in = d;
                last_out = channel(24) | channel(16) | channel(8) | channel(0);
            }
            row[x] = last_out;
        }
    }
}

}  // namespace

HistogramBars::HistogramBars(QCPAxis* key_axis, QCPAxis* value_axis) : QCPBars(key_axis, value_axis)
{
    setAntialiased(false);
}

void HistogramBars::draw(QCPPainter* painter)
{
    QCPAxis* ka = keyAxis();
    QCPAxis* va = valueAxis();
    if (!ka || !va || mDataContainer->isEmpty()) return;
    const QRect area = ka->axisRect()->rect();
    if (area.isEmpty()) return;
    // The layer is in the device pixels of the painter's target (twice the logical ones on a
    // screen scaled x2), so that the edges are as sharp as the screen.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize device_area = (QSizeF(area.size()) * ratio).toSize();
    if (layer_.size() != device_area) {
        layer_ = QImage(device_area, QImage::Format_ARGB32_Premultiplied);
        layer_.fill(Qt::transparent);
    } else if (!inked_.isEmpty()) {
        fill(layer_, inked_, 0);
    }
    inked_ = QRect();

    // As the library's bars without antialiasing: the face covers the pixels whose centres lie in
    // the bar, the edges run through the pixels the border passes, on top of the face; an edge
    // thinner than a pixel is one pixel at an opacity of its width, so a border shared by two bars
    // is darker, as when each bar draws its own.
    const bool filled = mBrush.style() != Qt::NoBrush;
    const bool edged = mPen.style() != Qt::NoPen;
    const double pen_width = mPen.isCosmetic() && mPen.widthF() == 0 ? 1.0 : mPen.widthF() * ratio;
    const int edge_px = std::max(1, int(std::lround(pen_width)));
    const std::uint32_t face = premultiplied(mBrush.color());
    const std::uint32_t edge = premultiplied(mPen.color(), std::min(1.0, pen_width));
    const QPoint origin = area.topLeft();
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    for (auto it = begin; it != end; ++it) {
        if (QCP::isInvalidData(it->key, it->value)) continue;
        // Snapped to 1/64 px, the precision of Qt's rasteriser: a border a hair off a pixel
        // boundary falls as it does there.
        const QRectF logical = getBarRect(it->key, it->value).translated(-origin);
        const QRectF exact(logical.topLeft() * ratio, logical.size() * ratio);
        const auto snap = [](double v) { return std::round(v * 64.0) / 64.0; };
        const QRectF bar(QPointF(snap(exact.left()), snap(exact.top())),
                         QPointF(snap(exact.right()), snap(exact.bottom())));
        const int l = int(std::floor(bar.left())), r = int(std::floor(bar.right()));
        const int t = int(std::floor(bar.top())), b = int(std::floor(bar.bottom()));
        if (filled) {
            const auto first_centre_in = [](double v) { return int(std::ceil(v - 0.5)); };
            fill(layer_,
                 QRect(QPoint(first_centre_in(bar.left()), first_centre_in(bar.top())),
                       QPoint(first_centre_in(bar.right()) - 1, first_centre_in(bar.bottom()) - 1)),
                 face);
        }
        if (edged) {
            blend(layer_, QRect(l, t, r - l + 1, edge_px), edge);
            if (b > t) blend(layer_, QRect(l, b - edge_px + 1, r - l + 1, edge_px), edge);
            if (b - t > 1) {
                blend(layer_, QRect(l, t + 1, edge_px, b - t - 1), edge);
                if (r > l) blend(layer_, QRect(r - edge_px + 1, t + 1, edge_px, b - t - 1), edge);
            }
        }
        inked_ |= QRect(QPoint(l, t), QPoint(r + edge_px, b + edge_px)) & layer_.rect();
    }
    if (inked_.isEmpty()) return;
    // Drawn without antialiasing (as the library's bars), the painter is not shifted by the half
    // pixel the library adds for antialiased drawing; the layer's pixels must land on whole pixels.
    painter->save();
    const QTransform shift = painter->transform();
    if (shift.type() <= QTransform::TxTranslate)
        painter->setTransform(QTransform::fromTranslate(std::floor(shift.dx()), std::floor(shift.dy())));
    layer_.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(origin) + QPointF(inked_.topLeft()) / ratio, layer_, inked_);
    painter->restore();
}
