// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/rounded_text_item.h"

#include <QPainter>

#include <cmath>

void RoundedTextItem::draw(QCPPainter* painter)
{
    // On whole pixels: the image is then painted again only when the text's width changes.
    const QRectF exact = QRectF(topLeft->pixelPosition(), bottomRight->pixelPosition()).normalized();
    const QRectF box(std::round(exact.left()), std::round(exact.top()), std::round(exact.width()),
                     std::round(exact.height()));
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The image starts at a whole pixel a pen's width before the box, so that it holds the stroke.
    const double margin = std::ceil(box_pen.widthF()) + 1.0;
    const QPointF corner(std::floor(box.left()) - margin, std::floor(box.top()) - margin);
    const BoxKey key{box.size(), box.topLeft() - corner, box_pen, box_brush, radius, ratio};
    if (!(key == box_key_)) {
        const QSizeF logical = box.size() + QSizeF(2.0 * margin + 1.0, 2.0 * margin + 1.0);
        box_image_ = QImage((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        box_image_.setDevicePixelRatio(ratio);
        box_image_.fill(Qt::transparent);
        QPainter p(&box_image_);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(box_pen);
        p.setBrush(box_brush);
        p.drawRoundedRect(QRectF(key.offset, box.size()), radius, radius);
        box_key_ = key;
    }
    painter->drawImage(corner, box_image_);
    QCPItemText::draw(painter);  // its own pen and brush stay empty: the text alone
}
