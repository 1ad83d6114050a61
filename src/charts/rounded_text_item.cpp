#include "charts/rounded_text_item.h"

void RoundedTextItem::draw(QCPPainter* painter)
{
    const QRectF box = QRectF(topLeft->pixelPosition(), bottomRight->pixelPosition()).normalized();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(box_pen);
    painter->setBrush(box_brush);
    painter->drawRoundedRect(box, radius, radius);
    QCPItemText::draw(painter);  // its own pen and brush stay empty: the text alone
}
