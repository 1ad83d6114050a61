// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/legend_placement.h"

#include "charts/kit/chart_style.h"

#include <array>

QRectF legend_box(const QRect& area, QSize size, Qt::Alignment where)
{
    // QCPLayoutInset places right/bottom boxes with QRect arithmetic, one pixel further out.
    double x = area.left(), y = area.top();
    // On a 400 px wide area starting at 0, a 100 px legend gets its left edge at 301 when
    // right-aligned and at 150 when centred. An axis with no flag set here stays at the left or
    // top edge.
    if (where & Qt::AlignRight) x = area.x() + area.width() - size.width() + 1;
    if (where & Qt::AlignHCenter) x = area.x() + (area.width() - size.width()) / 2.0;
    if (where & Qt::AlignBottom) y = area.y() + area.height() - size.height() + 1;
    if (where & Qt::AlignVCenter) y = area.y() + (area.height() - size.height()) / 2.0;
    return {QPointF(x, y), QSizeF(size)};
}

namespace {

// The score is a count in pixel space: one for each line point inside the box and one for each bar
// touching it, however large the shared area. A line segment that crosses the box with both end
// points outside adds nothing.
long overlap(const QCPAbstractPlottable* plottable, const QRectF& box)
{
    const QCPAxis* kx = plottable->keyAxis();
    const QCPAxis* vy = plottable->valueAxis();
    const auto px = [&](double k, double v) { return QPointF(kx->coordToPixel(k), vy->coordToPixel(v)); };
    long score = 0;
    if (auto* bars = qobject_cast<const QCPBars*>(plottable)) {
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) {
            // A bar ending on its base line has no height, so it hides nothing and must not count.
            if (it->value == bars->baseValue()) continue;
            // The bar spans half its width on either side of the key, so key 10 with width 2
            // covers 9..11. Normalizing orders the corners whether the bar rises above its base or
            // hangs below it.
            const QRectF bar =
                QRectF(px(it->key - bars->width() / 2, it->value), px(it->key + bars->width() / 2, bars->baseValue()))
                    .normalized();
            if (bar.intersects(box)) ++score;
        }
    } else if (auto* graph = qobject_cast<const QCPGraph*>(plottable)) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            if (box.contains(px(it->key, it->value))) ++score;
    } else if (auto* curve = qobject_cast<const QCPCurve*>(plottable)) {
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            if (box.contains(px(it->key, it->value))) ++score;
    }
    return score;
}

}  // namespace

Qt::Alignment least_overlap_legend_alignment(ChartFigure& fig)
{
    // The order matters, since a tie is settled in favour of the earlier entry.
    static const std::array<Qt::Alignment, 8> candidates{Qt::AlignTop | Qt::AlignRight,
                                                         Qt::AlignTop | Qt::AlignLeft,
                                                         Qt::AlignBottom | Qt::AlignLeft,
                                                         Qt::AlignBottom | Qt::AlignRight,
                                                         Qt::AlignVCenter | Qt::AlignRight,
                                                         Qt::AlignVCenter | Qt::AlignLeft,
                                                         Qt::AlignBottom | Qt::AlignHCenter,
                                                         Qt::AlignTop | Qt::AlignHCenter};
    // Must come before the two measurements below, which read the inset rectangle and the legend's
    // size from the finished layout.
    fig.lay_out();
    const QRect area = fig.axisRect()->insetLayout()->rect();
    const QSize size = fig.legend->outerRect().size();
    Qt::Alignment best = candidates[0];
    // Real scores start at 0, so -1 means that nothing has been scored yet and the first candidate
    // is taken unconditionally. After that only a strictly lower score wins: with 3, 0, 0 the
    // second candidate stays.
    long best_score = -1;
    for (Qt::Alignment where : candidates) {
        const QRectF box = legend_box(area, size, where);
        long score = 0;
        for (int i = 0; i < fig.plottableCount(); ++i)
            if (fig.plottable(i)->visible()) score += overlap(fig.plottable(i), box);
        if (best_score < 0 || score < best_score) {
            best_score = score;
            best = where;
        }
    }
    return best;
}
