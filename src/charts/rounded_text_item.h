// A text item in a box with rounded corners (QCPItemText draws only square boxes). The box is
// drawn from the item's own anchors, which include the padding; rotation 0 only.
#pragma once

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
};
