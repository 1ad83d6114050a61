// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text item in a box with rounded corners (QCPItemText draws only square boxes). The box is
// drawn from the item's own anchors, which include the padding; rotation 0 only.
#pragma once

#include <QImage>
#include <qcustomplot.h>

class RoundedTextItem : public QCPItemText {
    Q_OBJECT
public:
    explicit RoundedTextItem(QCustomPlot* plot) : QCPItemText(plot) {}

    QPen box_pen{Qt::black};
    QBrush box_brush{Qt::white};
    double radius = 6.0;  // pixels

protected:
    void draw(QCPPainter* painter) override;

private:
    // The box is painted once into an image and then only composited: painted directly on every
    // redraw, an antialiased shape this tall is handed to the raster engine's thread pool, and each
    // frame would wait for another processor.
    struct BoxKey {
        QSizeF size;
        QPointF offset;  // of the box within the image, logical pixels
        QPen pen;
        QBrush brush;
        double radius = 0, ratio = 0;
        bool operator==(const BoxKey&) const = default;
    };
    BoxKey box_key_;
    QImage box_image_;
};
