// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/fitting_ticker.h"

#include <QFontMetricsF>

#include <cmath>

FittingTicker::FittingTicker(QCPAxis* axis, int most_ticks) : axis_(axis), most_ticks_(std::max(1, most_ticks))
{
    setTickCount(most_ticks_);
}

void FittingTicker::generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                             QVector<double>& ticks, QVector<double>* sub_ticks, QVector<QString>* tick_labels)
{
    // Labels are needed to measure them, whether or not the caller wants them.
    QVector<QString> labels;
    // Before its first layout the axis has no length: the library's own count, fitted once the
    // figure is laid out (ChartFigure replots once more when labels collide).
    const QRect area = axis_->axisRect() ? axis_->axisRect()->rect() : QRect();
    const bool measurable = (axis_->orientation() == Qt::Horizontal ? area.width() : area.height()) > 1;
    for (int count = most_ticks_; count >= 1; --count) {
        setTickCount(count);
        ticks.clear();
        labels.clear();
        if (sub_ticks) sub_ticks->clear();
        QCPAxisTicker::generate(range, locale, format_char, precision, ticks, sub_ticks, &labels);
        if (!measurable || count == 1 || labels_apart(*axis_, range, ticks, labels)) break;
    }
    setTickCount(most_ticks_);
    if (tick_labels) *tick_labels = labels;
}

bool FittingTicker::labels_apart(const QCPAxis& axis, const QCPRange& range, const QVector<double>& ticks,
                                 const QVector<QString>& labels)
{
    const QFontMetricsF metrics(axis.tickLabelFont());
    const bool horizontal = axis.orientation() == Qt::Horizontal;
    const double gap = 0.5 * metrics.averageCharWidth();
    bool have_previous = false;
    double previous_at = 0, previous_half = 0;
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (!range.contains(ticks[i])) continue;
        const double at = axis.coordToPixel(ticks[i]);
        const double half = 0.5 * (horizontal ? metrics.horizontalAdvance(labels[i]) : metrics.height());
        if (have_previous && std::abs(at - previous_at) < previous_half + half + gap) return false;
        have_previous = true;
        previous_at = at;
        previous_half = half;
    }
    return true;
}
