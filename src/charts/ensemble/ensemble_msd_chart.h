// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's chart "Средний квадрат смещения": the ensemble mean of r²(t) as a line, a
// shaded band of ± 1 standard error, the theory as a dashed line under its legend text, a legend;
// linear or logarithmic axes; with Lévy flights the squared median of |r| and its asymptote too.
// It draws the series the model hands it (msd_series.h) and computes nothing of its own.
#pragma once

class ChartFigure;
class QCPGraph;
struct MsdSeries;

class EnsembleMsdChart {
public:
    explicit EnsembleMsdChart(ChartFigure* fig);

    // Draws `series` (made for the same `log_axes`, whose points all have t > 0), with limits
    // around everything drawn; an empty chart while the series have no points.
    void update(const MsdSeries& series, bool log_axes);
    // Whether the exact line is drawn (with its legend entry); hidden, it has no data and takes no
    // part in the limits, so nothing of it can be read off the chart. Taken by the next update.
    void set_theory_shown(bool shown);
    bool theory_shown() const { return theory_shown_; }

    ChartFigure& figure() const { return *fig_; }
    QCPGraph* mean_line() const { return mean_; }
    QCPGraph* band_lower() const { return lower_; }
    QCPGraph* band_upper() const { return upper_; }
    QCPGraph* theory_line() const { return theory_; }
    QCPGraph* median_line() const { return median_; }
    QCPGraph* median_theory_line() const { return median_theory_; }

private:
    ChartFigure* fig_;
    QCPGraph* lower_;
    QCPGraph* upper_;
    QCPGraph* mean_;
    QCPGraph* theory_;
    QCPGraph* median_;
    QCPGraph* median_theory_;
    bool theory_shown_ = true;
};
