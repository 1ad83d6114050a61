// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Tick marks whose labels never run into each other.
#pragma once

#include <qcustomplot.h>

// The library's ticker (nice steps, its label format), asked for fewer ticks until neighbouring
// labels on `axis` stand apart: by at least half a character of the tick font between their
// boxes, measured along the axis (widths on a horizontal axis, heights on a vertical one) at the
// axis's current length (before the axis is first laid out, the library's count). At worst a
// single tick is left. The axis must outlive the ticker.
class FittingTicker : public QCPAxisTicker {
public:
    explicit FittingTicker(QCPAxis* axis, int most_ticks = 5);

    void generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                  QVector<double>& ticks, QVector<double>* sub_ticks, QVector<QString>* tick_labels) override;

    // Whether labels `labels` at `ticks` stand apart on `axis` as above (ticks outside `range` are
    // not drawn and do not count).
    static bool labels_apart(const QCPAxis& axis, const QCPRange& range, const QVector<double>& ticks,
                             const QVector<QString>& labels);

private:
    QCPAxis* axis_;
    int most_ticks_;
};
